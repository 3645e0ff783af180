#pragma once

// Acts as an ordinary user for as long as the object lives. Run as root (as the tests are in
// CI), the process takes the effective user id of "nobody" and gives it back afterwards, so
// permission bits apply to it; run as another user, it changes nothing.

#include <sys/types.h>

class OtherUser
{
public:
    // The user id of "nobody".
    static constexpr uid_t Nobody = 65534;

    OtherUser();
    ~OtherUser();
    OtherUser(const OtherUser &) = delete;
    OtherUser &operator=(const OtherUser &) = delete;

    // False when root could not give up its rights (no right to change its user id).
    bool ok() const { return m_ok; }

private:
    bool m_wasRoot = false;
    bool m_ok = true;
};
