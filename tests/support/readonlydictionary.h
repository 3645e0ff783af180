#pragma once

// A dictionary the user may read but not write, made in one of the ways a user meets one:
// another user's file of mode 0444 (the user then acts as OtherUser, in a folder everyone may
// write, so that only the file's own mode refuses), a file marked immutable (chattr +i, which
// holds for root too), and a file on a read-only bind mount. Marking a file immutable and
// mounting take root and a file system that allows them; where either cannot be done, ready()
// is false and reason() says why, for the test to skip with.

#include <QByteArray>
#include <QString>

class ReadOnlyDictionary
{
public:
    enum Kind { OtherUsersFile, ImmutableFile, ReadOnlyMount };

    // Writes Dic.dat in the current folder with `bytes` and makes it read-only the `kind`
    // way. For a mount the dictionary is in a folder mounted read-only, which is the current
    // folder until the object ends.
    ReadOnlyDictionary(Kind kind, const QByteArray &bytes);
    ~ReadOnlyDictionary();
    ReadOnlyDictionary(const ReadOnlyDictionary &) = delete;
    ReadOnlyDictionary &operator=(const ReadOnlyDictionary &) = delete;

    bool ready() const { return m_reason.isEmpty(); }
    const QString &reason() const { return m_reason; }
    // Whether the user's actions are to be taken as another user (OtherUser, asOtherUserWhenRoot).
    bool asOtherUser() const { return m_kind == OtherUsersFile; }

private:
    Kind m_kind;
    QString m_reason;
    bool m_immutable = false;
    bool m_mounted = false;
};
