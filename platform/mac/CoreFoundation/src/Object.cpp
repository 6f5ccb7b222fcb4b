// cf::Object, the type registry, misuse records and the polymorphic CF functions.
#include <mac/cf/CFObject.h>
#include <mac/testing/CoreFoundation.h>

#include "StringObject.h"

#include <cassert>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

namespace cf {
namespace {

constexpr std::uint32_t kDeadMark = 0x64656164;  // "dead"

// The live objects, counted by each thread without a locked instruction (objects come and go by
// the thousand when menus are built); the live count adds up the threads' counts and what the
// threads that ended left.
struct ThreadObjects {
    std::atomic<long> count;  // changed by its own thread only, read by any
    bool listed;              // in the list of counting threads
    bool ended;               // the thread is ending: its changes go to the ended count
};
// Touched at every object's start and end: kept in the thread's static block, found without a
// lookup call (the library comes with the program that uses it).
[[gnu::tls_model("initial-exec")]] thread_local ThreadObjects tObjects{{0}, false, false};

struct ObjectCounts {
    std::mutex lock;
    std::vector<ThreadObjects*> threads;
    std::atomic<long> ended{0};
};
ObjectCounts& objectCounts() {
    static ObjectCounts* c = new ObjectCounts;  // outlives every static object that may still count
    return *c;
}

// Hands the thread's count over when the thread ends.
struct ThreadObjectsCloser {
    ~ThreadObjectsCloser() {
        ObjectCounts& c = objectCounts();
        std::lock_guard<std::mutex> guard(c.lock);
        c.ended.fetch_add(tObjects.count.load(std::memory_order_relaxed), std::memory_order_relaxed);
        tObjects.count.store(0, std::memory_order_relaxed);
        std::erase(c.threads, &tObjects);
        tObjects.ended = true;
    }
};
thread_local ThreadObjectsCloser tObjectsCloser;

void countObjects(long change) {
    ThreadObjects& t = tObjects;
    if (t.ended) {
        objectCounts().ended.fetch_add(change, std::memory_order_relaxed);
        return;
    }
    if (!t.listed) {
        (void)&tObjectsCloser;  // set up the thread's closer with its first object
        ObjectCounts& c = objectCounts();
        std::lock_guard<std::mutex> guard(c.lock);
        c.threads.push_back(&t);
        t.listed = true;
    }
    t.count.store(t.count.load(std::memory_order_relaxed) + change, std::memory_order_relaxed);
}

long liveObjects() {
    ObjectCounts& c = objectCounts();
    std::lock_guard<std::mutex> guard(c.lock);
    long n = c.ended.load(std::memory_order_relaxed);
    for (const ThreadObjects* t : c.threads) {
        n += t->count.load(std::memory_order_relaxed);
    }
    return n;
}

struct Registry {
    std::mutex lock;
    std::deque<std::string> names;  // index = id - 1; a deque never moves its elements
};
Registry& registry() {
    static Registry* r = new Registry;  // outlives every static object that may still ask
    return *r;
}

struct Misuses {
    std::mutex lock;
    std::vector<std::string> lines;
};
Misuses& misuses() {
    static Misuses* m = new Misuses;
    return *m;
}

struct Failures {
    std::mutex lock;
    std::map<std::string, int> pending;  // function -> calls to let pass first
};
Failures& failures() {
    static Failures* f = new Failures;
    return *f;
}

}  // namespace

namespace detail {

// Spares every call the lock while nothing is pending.
std::atomic<bool> failuresPending{false};

bool takeInjectedFailure(const char* function) {
    Failures& f = failures();
    std::lock_guard<std::mutex> guard(f.lock);
    auto found = f.pending.find(function);
    if (found == f.pending.end()) {
        return false;
    }
    if (found->second > 0) {
        --found->second;
        return false;
    }
    f.pending.erase(found);
    failuresPending.store(!f.pending.empty(), std::memory_order_release);
    return true;
}

const Object* badReference(CFTypeRef ref, const char* function) {
    reportMisuse(function, ref ? "not a CF object" : "null reference");
    return nullptr;
}

}  // namespace detail

Object::Object(CFTypeID type) : mark_(kLiveMark), processLifetime_(false), type_(type), refs_(1) {
    assert(reinterpret_cast<const char*>(&mark_) - reinterpret_cast<const char*>(this) == kMarkOffset);
    countObjects(1);
}

Object::Object(CFTypeID type, ProcessLifetime) : mark_(kLiveMark), processLifetime_(true), type_(type), refs_(1) {}

Object::~Object() {
    mark_ = kDeadMark;
    if (!processLifetime_) {
        countObjects(-1);
    }
}

bool Object::equals(const Object& other) const {
    return this == &other;
}

CFHashCode Object::hash() const {
    return reinterpret_cast<CFHashCode>(this);
}

std::string Object::description() const {
    char text[96];
    const char* name = typeName(type_);
    std::snprintf(text, sizeof text, "<%s %p>", name ? name : "CFType", static_cast<const void*>(this));
    return text;
}

void Object::retain() const {
    if (!processLifetime_) {
        refs_.fetch_add(1, std::memory_order_relaxed);
    }
}

void Object::release() const {
    if (processLifetime_) {
        return;
    }
    // Holding the only reference, no other thread can change the count meanwhile: the object
    // goes without a locked decrement.
    if (refs_.load(std::memory_order_acquire) == 1 || refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        delete this;
    }
}

CFIndex Object::retainCount() const {
    return processLifetime_ ? CFIndex(0x7fffffff) : refs_.load(std::memory_order_relaxed);
}

CFTypeID registerType(const char* name) {
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    for (size_t i = 0; i < r.names.size(); ++i) {
        if (r.names[i] == name) {
            return i + 1;
        }
    }
    r.names.emplace_back(name);
    return r.names.size();
}

const char* typeName(CFTypeID type) {
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    if (type == 0 || type > r.names.size()) {
        return nullptr;
    }
    return r.names[type - 1].c_str();
}

void reportMisuse(const char* function, const std::string& what) {
    std::string line = std::string(function) + ": " + what;
    std::fprintf(stderr, "CoreFoundation misuse: %s\n", line.c_str());
    Misuses& m = misuses();
    std::lock_guard<std::mutex> guard(m.lock);
    m.lines.push_back(std::move(line));
}

}  // namespace cf

// Allocators: objects that only tell the creation functions whose storage they are.
namespace {

class Allocator : public cf::Object {
public:
    static CFTypeID staticTypeID() {
        static const CFTypeID id = cf::registerType("CFAllocator");
        return id;
    }
    explicit Allocator(const char* name) : cf::Object(staticTypeID(), ProcessLifetime{}), name_(name) {}
    std::string description() const override { return name_; }

private:
    const char* name_;
};

Allocator gSystemDefault("kCFAllocatorSystemDefault");
Allocator gMalloc("kCFAllocatorMalloc");
Allocator gNull("kCFAllocatorNull");

}  // namespace

const CFAllocatorRef kCFAllocatorDefault = nullptr;
const CFAllocatorRef kCFAllocatorSystemDefault = cf::toRef<CFAllocatorRef>(&gSystemDefault);
const CFAllocatorRef kCFAllocatorMalloc = cf::toRef<CFAllocatorRef>(&gMalloc);
const CFAllocatorRef kCFAllocatorNull = cf::toRef<CFAllocatorRef>(&gNull);

CFTypeID CFAllocatorGetTypeID(void) {
    return Allocator::staticTypeID();
}

CFAllocatorRef CFAllocatorGetDefault(void) {
    return kCFAllocatorSystemDefault;
}

CFTypeRef CFRetain(CFTypeRef cf) {
    if (const cf::Object* o = cf::object(cf, "CFRetain")) {
        o->retain();
    }
    return cf;
}

void CFRelease(CFTypeRef cf) {
    if (const cf::Object* o = cf::object(cf, "CFRelease")) {
        o->release();
    }
}

CFIndex CFGetRetainCount(CFTypeRef cf) {
    const cf::Object* o = cf::object(cf, "CFGetRetainCount");
    return o ? o->retainCount() : 0;
}

Boolean CFEqual(CFTypeRef cf1, CFTypeRef cf2) {
    const cf::Object* a = cf::object(cf1, "CFEqual");
    const cf::Object* b = cf::object(cf2, "CFEqual");
    if (!a || !b) {
        return false;
    }
    if (a == b) {
        return true;
    }
    return a->typeID() == b->typeID() && a->equals(*b);
}

CFHashCode CFHash(CFTypeRef cf) {
    const cf::Object* o = cf::object(cf, "CFHash");
    return o ? o->hash() : 0;
}

CFTypeID CFGetTypeID(CFTypeRef cf) {
    const cf::Object* o = cf::object(cf, "CFGetTypeID");
    return o ? o->typeID() : 0;
}

CFStringRef CFCopyDescription(CFTypeRef cf) {
    if (cf::failureInjected(__func__)) {
        return nullptr;
    }
    const cf::Object* o = cf::object(cf, "CFCopyDescription");
    return o ? cf::String::createFromUTF8(o->description()) : nullptr;
}

CFStringRef CFCopyTypeIDDescription(CFTypeID type_id) {
    if (cf::failureInjected(__func__)) {
        return nullptr;
    }
    const char* name = cf::typeName(type_id);
    return name ? cf::String::createFromUTF8(name) : nullptr;
}

void CFShow(CFTypeRef obj) {
    if (!obj) {
        std::fprintf(stderr, "(null)\n");
        return;
    }
    if (const cf::Object* o = cf::object(obj, "CFShow")) {
        std::fprintf(stderr, "%s\n", o->description().c_str());
    }
}

long CFTestGetLiveObjectCount(void) {
    return cf::liveObjects();
}

std::vector<std::string> CFTestTakeMisuses(void) {
    cf::Misuses& m = cf::misuses();
    std::lock_guard<std::mutex> guard(m.lock);
    std::vector<std::string> taken;
    taken.swap(m.lines);
    return taken;
}

void CFTestFailNextCall(const char* function, int callsToSkip) {
    cf::Failures& f = cf::failures();
    std::lock_guard<std::mutex> guard(f.lock);
    f.pending[function] = callsToSkip;
    cf::detail::failuresPending.store(true, std::memory_order_release);
}

void CFTestClearFailures(void) {
    cf::Failures& f = cf::failures();
    std::lock_guard<std::mutex> guard(f.lock);
    f.pending.clear();
    cf::detail::failuresPending.store(false, std::memory_order_release);
}
