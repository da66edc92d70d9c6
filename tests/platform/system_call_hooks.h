#pragma once

// Replacing one entry of the file layer's system-call table (system_calls.h) for the life of a hook:
//
//   CallHook<&SystemCalls::fdatasync> sync;
//   sync.fail(2, ENOSPC);                         // the second fdatasync answers ENOSPC
//   CallHook<&SystemCalls::linkat> link;
//   link.only([](int, const char *, int, const char *to, int) { return to == std::string("b.tst"); })
//       .before(1, [] { ::raise(SIGTERM); });     // a signal at the first link to b.tst
//
// Calls are counted from 1 among those `only` lets through (all, without it); the others pass on
// untouched. One hook of an entry at a time; its settings are made before the code under test runs,
// which may call from several threads.

#include "platform/files/system_calls.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <functional>

namespace tessaroll::test {

template <auto Entry, typename Pointer = decltype(Entry)>
class CallHook;

template <auto Entry, typename Result, typename... Args>
class CallHook<Entry, Result (*SystemCalls::*)(Args...)> {
public:
    using Function = Result (*)(Args...);

    CallHook()
    {
        if (s_active)
            std::abort();   // one hook of an entry at a time
        s_active = this;
        m_passOn = systemCalls.*Entry;
        systemCalls.*Entry = &call;
    }
    ~CallHook()
    {
        systemCalls.*Entry = m_passOn;
        s_active = nullptr;
    }
    CallHook(const CallHook &) = delete;
    CallHook &operator=(const CallHook &) = delete;

    // Only calls for which `which` holds are counted and acted on.
    CallHook &only(std::function<bool(Args...)> which)
    {
        m_only = std::move(which);
        return *this;
    }
    // The `nth` call answers -1 with `error`, and so does every one after it with `onward`.
    CallHook &fail(int nth, int error, bool onward = false)
    {
        m_failAt = nth;
        m_error = error;
        m_onward = onward;
        return *this;
    }
    CallHook &failAll(int error) { return fail(1, error, true); }
    // Runs `action` just before the `nth` call is made (or fails).
    CallHook &before(int nth, std::function<void()> action)
    {
        m_actAt = nth;
        m_action = std::move(action);
        return *this;
    }
    // The `nth` call is answered by `instead`, which may call the system itself (realSystemCalls).
    CallHook &replace(int nth, std::function<Result(Args...)> instead)
    {
        m_insteadAt = nth;
        m_instead = std::move(instead);
        return *this;
    }

    // Every counted call is answered by `instead`, after the other settings had their turn.
    CallHook &always(std::function<Result(Args...)> instead)
    {
        m_always = std::move(instead);
        return *this;
    }

    // The calls counted so far.
    int calls() const { return m_calls.load(); }

private:
    static Result call(Args... args)
    {
        CallHook &hook = *s_active;
        if (hook.m_only && !hook.m_only(args...))
            return hook.m_passOn(args...);
        const int nth = ++hook.m_calls;
        if (nth == hook.m_actAt)
            hook.m_action();
        if (nth == hook.m_insteadAt)
            return hook.m_instead(args...);
        if (hook.m_failAt > 0 && (nth == hook.m_failAt || (hook.m_onward && nth > hook.m_failAt))) {
            errno = hook.m_error;
            return Result(-1);
        }
        if (hook.m_always)
            return hook.m_always(args...);
        return hook.m_passOn(args...);
    }

    static inline CallHook *s_active = nullptr;

    Function m_passOn = nullptr;
    std::function<bool(Args...)> m_only;
    int m_failAt = 0;
    int m_error = 0;
    bool m_onward = false;
    int m_actAt = 0;
    std::function<void()> m_action;
    int m_insteadAt = 0;
    std::function<Result(Args...)> m_instead;
    std::function<Result(Args...)> m_always;
    std::atomic<int> m_calls{0};
};

} // namespace tessaroll::test
