#pragma once

// What a file operation raised: the code and message of its DictIoError, or code 0 and no
// message when it succeeded.

#include "dict/dictioerror.h"

#include <QByteArray>
#include <QString>

#include <string_view>

struct Failure
{
    int code = 0;
    QString message;

    template <typename Operation>
    static Failure of(Operation &&operation)
    {
        try {
            operation();
        } catch (const DictIoError &error) {
            return {error.code(), QString::fromStdString(error.message())};
        }
        return {};
    }
};

// Stored text as bytes QCOMPARE can show.
inline QByteArray bytesOf(std::string_view text)
{
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}
