#include "support/otheruser.h"

#include <QtGlobal>

#include <unistd.h>

OtherUser::OtherUser()
    : m_wasRoot(::geteuid() == 0)
{
    // The saved user id stays 0, which lets the destructor take root back.
    if (m_wasRoot)
        m_ok = ::seteuid(Nobody) == 0;
}

OtherUser::~OtherUser()
{
    if (m_wasRoot && m_ok && ::seteuid(0) != 0)
        qFatal("cannot take the root user id back");
}
