// An environment variable set for a test's length, and the edition the suite is built for.
#pragma once

#include <cstdlib>

namespace harness_test {

constexpr bool QM = TV2_EDITION_QM != 0;

struct Env {
    Env(char const* name, char const* value) : Name(name) { setenv(name, value, 1); }
    ~Env() { unsetenv(Name); }
    Env(Env const&) = delete;
    Env& operator=(Env const&) = delete;
    char const* Name;
};

} // namespace harness_test
