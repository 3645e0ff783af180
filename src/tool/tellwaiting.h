#pragma once

// Says once on stderr that a command waits while another program writes the dictionary,
// unless the tool was told to be quiet (-q).

#include "dict/dictionary.h"
#include "tool/tooloutput.h"

#include <QString>

class TellWaiting : public WriterWait
{
public:
    explicit TellWaiting(const std::string &path)
        : m_path(QString::fromLocal8Bit(path))
    {
    }
    void started() override
    {
        if (!m_told && !ToolOutput::isQuiet())
            ToolOutput::tell(QStringLiteral("%1: waiting while another program writes it").arg(m_path));
        m_told = true;
    }
    void ended() override {}

private:
    QString m_path;
    bool m_told = false;
};
