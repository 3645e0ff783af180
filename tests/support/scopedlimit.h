#pragma once

// Lowers one resource limit of this process, its soft value, for as long as the object lives
// and puts it back afterwards. A process may always raise its soft limit again up to the hard
// one, so this needs no privilege. The limit holds for the whole process: keep it around the
// user's action under test only.

#include <sys/resource.h>

class ScopedLimit
{
public:
    using Resource = decltype(RLIMIT_FSIZE);

    ScopedLimit(Resource resource, rlim_t soft);
    ~ScopedLimit();
    ScopedLimit(const ScopedLimit &) = delete;
    ScopedLimit &operator=(const ScopedLimit &) = delete;

private:
    Resource m_resource;
    rlimit m_previous{};
};
