/*
 * Saves the current limits, sets the soft one, and writes the saved pair back on destruction.
 */
#include "support/scopedlimit.h"

#include <QtGlobal>

ScopedLimit::ScopedLimit(Resource resource, rlim_t soft)
    : m_resource(resource)
{
    if (::getrlimit(resource, &m_previous) != 0)
        qFatal("getrlimit failed");
    // Starting from a copy keeps the hard limit unchanged, which lets the destructor restore the
    // soft one.
    rlimit lowered = m_previous;
    lowered.rlim_cur = soft;
    if (::setrlimit(resource, &lowered) != 0)
        qFatal("setrlimit failed");
}

ScopedLimit::~ScopedLimit()
{
    if (::setrlimit(m_resource, &m_previous) != 0)
        qFatal("cannot restore a resource limit");
}
