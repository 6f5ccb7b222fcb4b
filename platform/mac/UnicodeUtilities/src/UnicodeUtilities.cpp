// Default collation over ICU's root collator.
//
// Composition insensitivity is ICU normalisation; width differences are tertiary in ICU, so
// ignoring width means comparing at secondary strength, with the case level switched on to keep
// case significant; punctuation significant means non-ignorable variable characters.
#include <mac/UnicodeUtilities.h>
#include <mac/testing/UnicodeUtilities.h>

#include <map>
#include <memory>
#include <mutex>

#include <unicode/ucol.h>

namespace {

// The log keeps the most recent calls only, so long runs do not grow without bound.
const size_t kSeenLimit = 256;

struct CollatorClose {
    void operator()(UCollator* c) const { ucol_close(c); }
};

// The lock guards every other field. Collators are built on first use, one per option combination,
// and are kept for the life of the process.
struct State {
    std::mutex lock;
    std::map<UCCollateOptions, std::unique_ptr<UCollator, CollatorClose>> collators;
    std::vector<UCCollateOptions> seen;
    OSStatus next_error = noErr;
};

State& state()
{
    static State s;
    return s;
}

// ICU calls do nothing once status holds a failure, so a single check after the four attributes
// covers them all. The caller owns the result.
UCollator* make_collator(UCCollateOptions options)
{
    UErrorCode status = U_ZERO_ERROR;
    UCollator* c = ucol_open("", &status);
    if (U_FAILURE(status))
        return nullptr;
    const bool composed = options & kUCCollateComposedInsensitiveMask;
    const bool width = options & kUCCollateWidthInsensitiveMask;
    const bool caseless = options & kUCCollateCaseInsensitiveMask;
    const bool punctuation = options & kUCCollatePunctuationSignificantMask;
    ucol_setAttribute(c, UCOL_NORMALIZATION_MODE, composed ? UCOL_ON : UCOL_OFF, &status);
    // Shifted handling drops spaces and punctuation at the strengths used here, so "ab" and "a-b"
    // compare equal unless punctuation is significant.
    ucol_setAttribute(c, UCOL_ALTERNATE_HANDLING, punctuation ? UCOL_NON_IGNORABLE : UCOL_SHIFTED, &status);
    // Secondary strength still tells e from é but drops the tertiary level, where ICU keeps both
    // case and width.
    ucol_setAttribute(c, UCOL_STRENGTH, (width || caseless) ? UCOL_SECONDARY : UCOL_TERTIARY, &status);
    // Brings case back when width alone is ignored: "File" and "FILE" differ, while a full-width A
    // still equals a plain one.
    ucol_setAttribute(c, UCOL_CASE_LEVEL, (width && !caseless) ? UCOL_ON : UCOL_OFF, &status);
    if (U_FAILURE(status)) {
        ucol_close(c);
        return nullptr;
    }
    return c;
}

// Must be called with s.lock held. A failed build is not stored, so the next call with these
// options tries again.
UCollator* collator_for(State& s, UCCollateOptions options)
{
    auto found = s.collators.find(options);
    if (found != s.collators.end())
        return found->second.get();
    UCollator* c = make_collator(options);
    if (c != nullptr)
        s.collators[options].reset(c);
    return c;
}

} // namespace

OSStatus UCCompareTextDefault(UCCollateOptions options, const UniChar* text1Ptr, UniCharCount text1Length,
                              const UniChar* text2Ptr, UniCharCount text2Length, Boolean* equivalent,
                              SInt32* order)
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    // At 256 entries the oldest is dropped before the new one is added.
    if (s.seen.size() == kSeenLimit)
        s.seen.erase(s.seen.begin());
    s.seen.push_back(options);
    // Checked after logging and before the arguments, so an injected failure is still recorded and
    // wins over a parameter error. It is cleared first so that it hits one call.
    if (s.next_error != noErr) {
        const OSStatus err = s.next_error;
        s.next_error = noErr;
        return err;
    }
    if ((text1Ptr == nullptr && text1Length != 0) || (text2Ptr == nullptr && text2Length != 0))
        return paramErr;
    // ICU takes signed 32-bit lengths and reads -1 as "terminated by zero", so a larger length
    // must not reach the casts below.
    if (text1Length > INT32_MAX || text2Length > INT32_MAX)
        return paramErr;
    UCollator* c = collator_for(s, options);
    if (c == nullptr)
        return memFullErr;
    // Gives ICU a valid address when a text is null with length 0.
    static const UChar empty = 0;
    const UCollationResult r =
        ucol_strcoll(c, text1Ptr ? reinterpret_cast<const UChar*>(text1Ptr) : &empty, static_cast<int32_t>(text1Length),
                     text2Ptr ? reinterpret_cast<const UChar*>(text2Ptr) : &empty, static_cast<int32_t>(text2Length));
    if (equivalent != nullptr)
        *equivalent = r == UCOL_EQUAL;
    if (order != nullptr)
        *order = r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
    return noErr;
}

namespace mac_testing {

std::vector<UCCollateOptions> UCCompareOptionsSeen()
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.seen;
}

// Also cancels a pending injected error, so one test cannot fail a comparison in the next. The
// collators stay.
void UCResetCompareLog()
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.seen.clear();
    s.next_error = noErr;
}

// Holds a single pending error: a second call before a comparison replaces the first, and noErr
// cancels it.
void UCFailNextCompare(OSStatus err)
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.next_error = err;
}

} // namespace mac_testing
