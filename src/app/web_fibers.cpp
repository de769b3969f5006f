// The page built without threads (cmake/Web.cmake, NINEMEN_WEB_THREADS off), for browsers that
// do not make the page cross-origin isolated and so give it no SharedArrayBuffer: the threads the
// match, its coach and the endgame tables' maker start are fibers here, taking turns on the
// browser's one thread. The linker sends the program's calls of pthread_create, pthread_join,
// pthread_detach, the mutexes and the condition variables to the functions below (--wrap), so
// that the same code runs as in the threaded builds.
//
// A fiber runs until it waits (a condition variable or a join), ends, or has run a slice and
// takes a mutex or reads a clock while holding no mutex (as a thread may be preempted anywhere,
// so may a fiber where it holds none: a search gives way as it looks at the clock or into its
// table of positions); then the browser's thread goes back to what called the fibers. Fibers run
// from the browser's event loop, soon after one is woken (a timeout of 0), or when the page's own
// code waits: a join or a wait of the event thread runs the fibers until what it waits for has
// come. No fiber waits holding a mutex (the match and the coach never hold one while waiting, but
// in the wait that releases it), so a mutex needs no owner: a lock taken while another fiber holds
// it would be a fault of the program, and ends it.
//
// Each switch unwinds and rewinds the stacks with Asyncify, which is why the calls that start
// one must have only the browser below them: a GLUT callback or an exported function called by
// the page, never an export called from within the program.

#include <emscripten.h>
#include <emscripten/fiber.h>
#include <pthread.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

extern "C" int __real_clock_gettime(clockid_t clock, timespec* time);
// The search's look into its table of searched positions, Tolvane::TranspositionTable::probe
// (std::int64_t, Entry&) const, as the wasm calls it: the table, the code, the entry.
#define NINEMEN_PROBE _ZNK7Tolvane18TranspositionTable5probeExRNS0_5EntryE
#define NINEMEN_WRAPPED(name) NINEMEN_JOIN(__wrap_, name)
#define NINEMEN_REAL(name) NINEMEN_JOIN(__real_, name)
#define NINEMEN_JOIN(a, b) NINEMEN_JOIN2(a, b)
#define NINEMEN_JOIN2(a, b) a##b
extern "C" bool NINEMEN_REAL(NINEMEN_PROBE)(const void* table, std::int64_t code, void* entry);

namespace {

// A fiber's own stack for the program's calls, as deep as a search's recursion goes; and the
// room Asyncify has to keep a stack's frames while it waits.
constexpr std::size_t C_STACK = 1 << 20;
constexpr std::size_t ASYNC_STACK = 64 << 10;
// A fiber that has run this long gives the browser its thread where it next may (giveWay).
constexpr double SLICE_MS = 8;
// The longest the fibers run at a time from the event loop, so that a page's frames come.
constexpr double RUN_MS = 12;

struct Fiber {
    emscripten_fiber_t context;
    void* (*start)(void*);
    void* argument;
    void* result = nullptr;
    std::unique_ptr<char[]> cStack{new char[C_STACK]};
    std::unique_ptr<char[]> asyncStack{new char[ASYNC_STACK]};
    const void* waitingOn = nullptr;  // a condition variable, or a fiber joined
    double deadline = INFINITY;       // of a timed wait, by emscripten_get_now
    bool ready = true;
    bool timedOut = false;
    bool done = false;
    bool detached = false;
};

std::vector<std::unique_ptr<Fiber>> fibers;
Fiber* current = nullptr;  // the fiber running, or none: the event thread
emscripten_fiber_t eventContext;
std::unique_ptr<char[]> eventAsyncStack;
double sliceStart = 0;
int locksHeld = 0;
// What the event thread waits for, when it waits (a condition variable or a fiber), and
// whether it has come.
const void* eventWaitingOn = nullptr;
bool eventWoken = false;

EM_JS(void, ninemen_fibers_fault, (const char* what),
      { console.error('The game stopped: ' + UTF8ToString(what)); });

[[noreturn]] void fault(const char* what) {
    ninemen_fibers_fault(what);
    std::abort();
}

Fiber* fiberOf(pthread_t thread) {
    return reinterpret_cast<Fiber*>(thread);
}

// Asks the browser to run the fibers after `delay` ms, unless a run is asked for sooner. The
// export is named in brackets, as the closure compiler leaves the exports' names.
// clang-format off
EM_JS(void, ninemen_fibers_at, (double delay), {
    const at = performance.now() + delay;
    if (Module.fibersAt !== undefined && Module.fibersAt <= at) return;
    Module.fibersAt = at;
    clearTimeout(Module.fibersTimer);
    Module.fibersTimer = setTimeout(function() {
        Module.fibersAt = undefined;
        Module['_ninemen_fibers_run']();
    }, delay);
});
// clang-format on

// Marks ready each waiter whose deadline has passed; returns the earliest still to come.
double wakeTimedOut(double now) {
    double next = INFINITY;
    for (const auto& fiber : fibers) {
        if (fiber->ready || fiber->done || !std::isfinite(fiber->deadline)) continue;
        if (fiber->deadline <= now) {
            fiber->ready = true;
            fiber->timedOut = true;
            fiber->waitingOn = nullptr;
        } else {
            next = std::min(next, fiber->deadline);
        }
    }
    return next;
}

// The next ready fiber after the one that ran last, in turn, so that a long search shares the
// thread with a worker that has a click to apply.
std::size_t lastRun = 0;
Fiber* nextReady() {
    for (std::size_t i = 1; i <= fibers.size(); ++i) {
        const std::size_t at = (lastRun + i) % fibers.size();
        if (fibers[at]->ready && !fibers[at]->done) {
            lastRun = at;
            return fibers[at].get();
        }
    }
    return nullptr;
}

// Frees the fibers that have ended and that no one will join.
void reap() {
    std::erase_if(fibers, [](const auto& fiber) { return fiber->done && fiber->detached; });
}

// Gives the event thread back to the scheduler. From a fiber only.
void yieldFiber() {
    if (locksHeld != 0) fault("a fiber waits holding a mutex");
    Fiber* self = current;
    emscripten_fiber_swap(&self->context, &eventContext);
    sliceStart = emscripten_get_now();
}

// Runs ready fibers on the event thread until `until` holds, none is ready, or `budget` ms
// have passed; returns whether `until` holds.
template <class Until>
bool runFibers(Until&& until, double budget) {
    if (current != nullptr) fault("a fiber runs the fibers");
    if (!eventAsyncStack) {
        eventAsyncStack.reset(new char[ASYNC_STACK]);
        emscripten_fiber_init_from_current_context(&eventContext, eventAsyncStack.get(),
                                                   ASYNC_STACK);
    }
    const double start = emscripten_get_now();
    while (!until()) {
        const double now = emscripten_get_now();
        if (now - start > budget) break;
        wakeTimedOut(now);
        Fiber* next = nextReady();
        if (next == nullptr) break;
        next->ready = false;
        current = next;
        sliceStart = now;
        emscripten_fiber_swap(&eventContext, &next->context);
        current = nullptr;
        reap();
    }
    // What is left for later: a fiber still ready, or the next timed wait's end.
    const double next = wakeTimedOut(emscripten_get_now());
    if (nextReady() != nullptr)
        ninemen_fibers_at(0);
    else if (std::isfinite(next))
        ninemen_fibers_at(next - emscripten_get_now());
    return until();
}

// The event thread waits for `what` (a condition variable or a fiber) by running the fibers
// until one wakes it, or the deadline passes.
bool eventWaits(const void* what, double deadline, bool (*arrived)(const void*)) {
    eventWaitingOn = what;
    eventWoken = false;
    const bool came = runFibers(
        [what, deadline, arrived] {
            return eventWoken || arrived(what) || emscripten_get_now() >= deadline;
        },
        INFINITY);
    eventWaitingOn = nullptr;
    if (!came) fault("the page's thread would wait for ever");
    return eventWoken || arrived(what);
}

void fiberMain(void* data) {
    Fiber* self = static_cast<Fiber*>(data);
    self->result = self->start(self->argument);
    self->done = true;
    // Its joiner, if one waits.
    for (const auto& fiber : fibers)
        if (fiber->waitingOn == self) {
            fiber->waitingOn = nullptr;
            fiber->ready = true;
        }
    if (eventWaitingOn == self) eventWoken = true;
    emscripten_fiber_swap(&self->context, &eventContext);
    fault("an ended fiber ran again");
}

// Wakes the fibers (all, or the first) that wait on `condition`.
void wake(const void* condition, bool all) {
    if (eventWaitingOn == condition) {
        eventWoken = true;
        if (!all) return;
    }
    for (const auto& fiber : fibers) {
        if (fiber->waitingOn != condition) continue;
        fiber->waitingOn = nullptr;
        fiber->deadline = INFINITY;
        fiber->ready = true;
        ninemen_fibers_at(0);
        if (!all) return;
    }
}

double millisecondsOf(const timespec* at) {
    // The condition variables of the program time their waits by the system clock (libc++'s
    // default), which emscripten_get_now does not share: the wait's length counts.
    timespec now{};
    __real_clock_gettime(CLOCK_REALTIME, &now);
    const double left = static_cast<double>(at->tv_sec - now.tv_sec) * 1e3 +
                        static_cast<double>(at->tv_nsec - now.tv_nsec) / 1e6;
    return emscripten_get_now() + std::max(0.0, left);
}

// A fiber that has had its slice and holds no mutex lets the page draw and answer before it
// goes on.
void giveWay() {
    if (current == nullptr || locksHeld != 0 || emscripten_get_now() - sliceStart <= SLICE_MS)
        return;
    current->ready = true;
    yieldFiber();
}

int waitOn(pthread_cond_t* condition, pthread_mutex_t* mutex, double deadline) {
    --locksHeld;
    int outcome = 0;
    if (current == nullptr) {
        if (!eventWaits(condition, deadline, [](const void*) { return false; }))
            outcome = ETIMEDOUT;
    } else {
        current->waitingOn = condition;
        current->deadline = deadline;
        current->timedOut = false;
        yieldFiber();
        current->deadline = INFINITY;
        if (current->timedOut) outcome = ETIMEDOUT;
    }
    (void)mutex;
    ++locksHeld;
    return outcome;
}

}  // namespace

extern "C" {

// The page's timeout for the fibers (ninemen_fibers_at), and the page's call before it reads the
// match (a written turn): a click or turn given to a worker is applied by then, as a thread
// applies it at once.
EMSCRIPTEN_KEEPALIVE void ninemen_fibers_run() {
    runFibers([] { return false; }, RUN_MS);
}

int __wrap_pthread_create(pthread_t* thread, const pthread_attr_t*, void* (*start)(void*),
                          void* argument) {
    auto fiber = std::make_unique<Fiber>();
    fiber->start = start;
    fiber->argument = argument;
    emscripten_fiber_init(&fiber->context, fiberMain, fiber.get(), fiber->cStack.get(), C_STACK,
                          fiber->asyncStack.get(), ASYNC_STACK);
    *thread = reinterpret_cast<pthread_t>(fiber.get());
    fibers.push_back(std::move(fiber));
    ninemen_fibers_at(0);
    return 0;
}

int __wrap_pthread_join(pthread_t thread, void** result) {
    Fiber* joined = fiberOf(thread);
    if (!joined->done) {
        if (current == nullptr) {
            eventWaits(joined, INFINITY,
                       [](const void* fiber) { return static_cast<const Fiber*>(fiber)->done; });
        } else {
            current->waitingOn = joined;
            yieldFiber();
        }
    }
    if (result != nullptr) *result = joined->result;
    joined->detached = true;
    if (current == nullptr) reap();
    return 0;
}

int __wrap_pthread_detach(pthread_t thread) {
    fiberOf(thread)->detached = true;
    return 0;
}

int __wrap_pthread_mutex_lock(pthread_mutex_t*) {
    giveWay();
    ++locksHeld;
    return 0;
}

int __wrap_clock_gettime(clockid_t clock, timespec* time) {
    giveWay();
    return __real_clock_gettime(clock, time);
}

// A search to a fixed depth (strengths 1 to 3, the judge's) never reads the clock; it gives way
// at its table's probes, one in PROBES_PER_LOOK of which looks at the time.
bool NINEMEN_WRAPPED(NINEMEN_PROBE)(const void* table, std::int64_t code, void* entry) {
    constexpr unsigned PROBES_PER_LOOK = 256;
    static unsigned probes = 0;
    if (++probes % PROBES_PER_LOOK == 0) giveWay();
    return NINEMEN_REAL(NINEMEN_PROBE)(table, code, entry);
}

int __wrap_pthread_mutex_trylock(pthread_mutex_t*) {
    ++locksHeld;
    return 0;
}

int __wrap_pthread_mutex_unlock(pthread_mutex_t*) {
    --locksHeld;
    return 0;
}

int __wrap_pthread_cond_wait(pthread_cond_t* condition, pthread_mutex_t* mutex) {
    return waitOn(condition, mutex, INFINITY);
}

int __wrap_pthread_cond_timedwait(pthread_cond_t* condition, pthread_mutex_t* mutex,
                                  const timespec* at) {
    return waitOn(condition, mutex, millisecondsOf(at));
}

int __wrap_pthread_cond_signal(pthread_cond_t* condition) {
    wake(condition, false);
    return 0;
}

int __wrap_pthread_cond_broadcast(pthread_cond_t* condition) {
    wake(condition, true);
    return 0;
}

}  // extern "C"
