/*
 * Defines iconv_open and iconv under their C names, so that calls bound to them raise shared
 * counters before going on to the next definition.
 */
#include "CountingIconv.h"

#include <dlfcn.h>
#include <iconv.h>

#include <atomic>

namespace {

std::atomic<std::size_t> g_opened{0};
std::atomic<std::size_t> g_calls{0};
std::atomic<std::size_t> g_offered{0};

template <class Function>
Function Next(const char* name)
{
    // RTLD_NEXT skips this object's own definition; otherwise the wrapper would call itself.
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

namespace zentrel_test {

SIconvCounts IconvCounts() { return {g_opened.load(), g_calls.load(), g_offered.load()}; }

SIconvCounts operator-(const SIconvCounts& now, const SIconvCounts& before)
{
    return {now.Opened - before.Opened, now.Calls - before.Calls, now.Offered - before.Offered};
}

}  // namespace zentrel_test

extern "C" iconv_t iconv_open(const char* to, const char* from)
{
    static const auto next = Next<iconv_t (*)(const char*, const char*)>("iconv_open");
    ++g_opened;
    return next(to, from);
}

extern "C" std::size_t iconv(iconv_t cd, char** in, std::size_t* inLeft, char** out, std::size_t* outLeft)
{
    static const auto next = Next<std::size_t (*)(iconv_t, char**, std::size_t*, char**, std::size_t*)>("iconv");
    ++g_calls;
    // Read before the call because iconv lowers *inLeft. Offering 10 bytes, of which 4 are
    // consumed, then the other 6 counts 16.
    if (in && *in && inLeft) g_offered += *inLeft;
    return next(cd, in, inLeft, out, outLeft);
}
