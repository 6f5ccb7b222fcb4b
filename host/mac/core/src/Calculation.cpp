/*
 * Parses the text of a calculation into a tree of nodes by recursive descent and works that tree
 * out against a CalcHost. The parser stops at the first failure and remembers where it was and
 * what it expected. Evaluation walks the tree depth first and asks the host for Get values and
 * function results; a syntax error is worded by parsing the text a second time. The helpers at the
 * end carry text between UTF-8, UTF-16 and the interface's own text objects.
 */
#include "host/Calculation.h"

#include <cstdlib>
#include <memory>

namespace host {
namespace {

// Serves a single parse: position, depth and failure are not reset. It keeps only a reference, so
// the text must outlive the parser.
class Parser {
public:
    explicit Parser(const std::u16string& s) : s_(s) {}

    bool Parse(CalcNode& out)
    {
        if (!Expression(out))
            return false;
        SkipSpace();
        // Anything left after one whole expression is an error: in "3-1" the number ends at the
        // minus, since there are no operators, and the failure is at index 1.
        return pos_ == s_.size() || Fail(pos_, "the end of the calculation");
    }

    // Where the first failure was met, and what was expected there.
    size_t FailedAt() const { return failedAt_; }
    const std::string& Expected() const { return expected_; }

private:
    void SkipSpace()
    {
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\r' || s_[pos_] == '\n'))
            ++pos_;
    }
    // Skips blanks even when the answer is false, so a Fail(pos_) that follows points at the
    // offending character. The character itself is not consumed.
    bool At(char16_t c)
    {
        SkipSpace();
        return pos_ < s_.size() && s_[pos_] == c;
    }
    // Units from 0x80 up all count, so both halves of a surrogate pair pass. Digits, '-' and '.'
    // count inside a name, but Expression sends a word that begins with one to Number.
    static bool NameChar(char16_t c)
    {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
               c == '.' || c >= 0x80;
    }

    bool Fail(size_t at, std::string expected)
    {
        // The first failure wins; an empty expected_ means none was met yet, so the text passed in
        // must not be empty.
        if (expected_.empty()) {
            failedAt_ = at;
            expected_ = std::move(expected);
        }
        return false;
    }

    bool Expression(CalcNode& out)
    {
        SkipSpace();
        // depth_ counts the calls whose parameters are being read. A parameter inside 32 calls
        // still passes, one inside 33 fails, which bounds the recursion here and in Evaluate over
        // the parsed tree.
        if (depth_ > 32)
            return Fail(pos_, "at most 32 calls inside one another");
        if (pos_ >= s_.size())
            return Fail(pos_, "a text in quotes, a number or a function call");
        char16_t c = s_[pos_];
        if (c == '"')
            return Text(out);
        if ((c >= '0' && c <= '9') || c == '-' || c == '.')
            return Number(out);
        return Call(out);
    }

    // These are the marks that Text treats specially. One handled there but not listed here would
    // be copied as plain text.
    static bool PlainTextChar(char16_t c) { return c != '"' && c != u'\u00B6' && c != '\\'; }

    // A text literal: its plain runs are copied whole, the few marks between them one by one.
    bool Text(CalcNode& out)
    {
        const size_t start = pos_;
        out = CalcNode{CalcNode::kText, {}, 0, {}};
        // Each pass leaves pos_ on the last unit of the mark it handled and the loop steps over
        // it. With the literal "a""b" the run a is copied, the doubled quote adds one quote, b is
        // copied and the last quote ends the text.
        for (++pos_; pos_ < s_.size(); ++pos_) {
            size_t run = pos_;
            while (run < s_.size() && PlainTextChar(s_[run]))
                ++run;
            out.text.append(s_, pos_, run - pos_);
            pos_ = run;
            if (pos_ == s_.size())
                break;
            char16_t c = s_[pos_];
            if (c == '"' && pos_ + 1 < s_.size() && s_[pos_ + 1] == '"') {
                ++pos_;  // a doubled quote stands for one quote
            } else if (c == '"') {
                ++pos_;
                return true;
            } else if (c == u'\u00B6') {
                c = '\r';  // the pilcrow is the literal's line break
            } else if (c == '\\' && pos_ + 1 < s_.size()) {
                // The unit after a backslash is taken as it is, whichever it is. A backslash that
                // ends the whole input is kept, and the text then fails as unclosed.
                c = s_[++pos_];
            }
            out.text += c;
        }
        // Reported at the opening quote, because a missing closing quote only shows at the end of
        // the input, far from its cause.
        return Fail(start, "a closing quote for the text that starts here");
    }

    bool Number(CalcNode& out)
    {
        size_t start = pos_;
        if (s_[pos_] == '-')
            ++pos_;
        while (pos_ < s_.size() && ((s_[pos_] >= '0' && s_[pos_] <= '9') || s_[pos_] == '.'))
            ++pos_;
        std::string ascii(s_.begin() + start, s_.begin() + pos_);
        char* end = nullptr;
        double v = std::strtod(ascii.c_str(), &end);
        // The whole run must convert: strtod stops after "1.2" in "1.2.3" and converts nothing in
        // "-", so both fail.
        if (ascii.empty() || end != ascii.c_str() + ascii.size())
            return Fail(start, "a number");
        out = CalcNode{CalcNode::kNumber, {}, v, {}};
        return true;
    }

    bool Call(CalcNode& out)
    {
        size_t start = pos_;
        while (pos_ < s_.size() && NameChar(s_[pos_]))
            ++pos_;
        std::u16string name = s_.substr(start, pos_ - start);  // before any space ahead of '('
        if (name.empty())
            return Fail(start, "a text in quotes, a number or a function call");
        if (!At('('))
            return Fail(start, "\"(\" after the function name " + ToUtf8(name) + " (a text is written in quotes)");
        ++pos_;  // '('
        // Matched with exact case, unlike registered names. What stands inside is a bare name, not
        // an expression, so it is read here and kept as the node's text.
        if (name == u"Get") {
            SkipSpace();
            size_t sel = pos_;
            while (pos_ < s_.size() && NameChar(s_[pos_]))
                ++pos_;
            size_t selEnd = pos_;
            if (selEnd == sel)
                return Fail(pos_, "a name inside Get( )");
            if (!At(')'))
                return Fail(pos_, "\")\" after Get( " + ToUtf8(s_.substr(sel, selEnd - sel)));
            out = CalcNode{CalcNode::kGet, s_.substr(sel, selEnd - sel), 0, {}};
            ++pos_;
            return true;
        }
        out = CalcNode{CalcNode::kCall, name, 0, {}};
        if (At(')')) {
            ++pos_;
            return true;
        }
        // Raised only for a call that has parameters and lowered only on success; a failure ends
        // the whole parse, so its depth no longer matters.
        ++depth_;
        for (;;) {
            CalcNode arg;
            if (!Expression(arg))
                return false;
            out.args.push_back(std::move(arg));
            // A semicolon must be followed by another parameter: in "F(1;)" Expression meets the
            // bracket, finds no name there and fails.
            if (At(';')) {
                ++pos_;
                continue;
            }
            if (At(')')) {
                ++pos_;
                --depth_;
                return true;
            }
            // True when the parameter ended right before this character. In F("say "hi"") the text
            // ends after the blank and h follows its quote, so the message adds the hint about
            // inner quotes.
            const bool afterText = pos_ > 0 && s_[pos_ - 1] == '"';
            return Fail(pos_, std::string("\";\" or \")\" after a parameter") +
                                  (afterText ? " (a quote inside a text is written \\\" or \"\")" : ""));
        }
    }

    const std::u16string& s_;
    size_t pos_ = 0;
    int depth_ = 0;
    size_t failedAt_ = 0;
    std::string expected_;
};

}  // namespace

bool ParseCalculation(const std::u16string& text, CalcNode& out) { return Parser(text).Parse(out); }

std::string CalcSyntaxProblem(const std::u16string& text)
{
    Parser parser(text);
    CalcNode node;
    if (parser.Parse(node))
        return "";
    // The position is shown counted from 1 with up to 24 units of the text from there. "F(1" fails
    // at index 3, its end, and gives "character 4 []".
    constexpr size_t kShown = 24;
    const size_t at = parser.FailedAt();
    std::string shown = ToUtf8(text.substr(at, kShown)) + (text.size() - at > kShown ? "..." : "");
    return "cannot read it at character " + std::to_string(at + 1) + " [" + shown + "]: expected " +
           parser.Expected();
}

std::string CalcErrorText(fmx::errcode error, const std::string& calculation)
{
    std::string text = "error " + std::to_string(error);
    // The text is parsed again only for this code. When it parses after all, as when a called
    // function answered the same code, the bare number is all that is shown.
    if (error == kCalcSyntax)
        if (std::string problem = CalcSyntaxProblem(FromUtf8(calculation)); !problem.empty())
            text += ": " + problem;
    return text;
}

fmx::errcode Evaluate(const CalcNode& node, CalcHost& host, fmx::Data& result)
{
    switch (node.kind) {
    case CalcNode::kText:
        SetText(result, ToUtf8(node.text));
        return kCalcOK;
    case CalcNode::kNumber: {
        fmx::FixPtAutoPtr n;
        n->AssignDouble(node.number);
        result.SetAsNumber(*n);
        return kCalcOK;
    }
    case CalcNode::kGet:
        return host.GetValue(node.text, result);
    case CalcNode::kCall: {
        fmx::DataVectAutoPtr params;
        // Parameters are evaluated from left to right and all before the call. The first error is
        // answered at once, so the function is not called with a partial list.
        for (const auto& arg : node.args) {
            fmx::DataAutoPtr value;
            if (fmx::errcode e = Evaluate(arg, host, *value))
                return e;
            params->PushBack(*value);
        }
        return host.CallFunction(node.text, *params, result);
    }
    }
    // Reached only by a node whose kind is none of the four.
    return kCalcSyntax;
}

namespace {

// A host text as UTF-8: at most three bytes a unit (a surrogate pair's four bytes are two units)
// and the end mark, written into room that is not cleared first.
std::string Utf8Of(const fmx::Text& t)
{
    // For example, a text of 2 units gets room for 7 bytes.
    const uint32_t capacity = t.GetSize() * 3 + 1;
    std::unique_ptr<char[]> bytes(new char[capacity]);
    t.GetBytes(bytes.get(), capacity, 0, fmx::kTextEnd, fmx::kEncoding_UTF8);
    return std::string(bytes.get());
}

}  // namespace

std::string ToUtf8(const std::u16string& s)
{
    fmx::TextAutoPtr t;
    t->AssignUnicodeWithLength(reinterpret_cast<const uint16_t*>(s.data()), uint32_t(s.size()));
    return Utf8Of(*t);
}

std::u16string FromUtf8(const std::string& s)
{
    fmx::TextAutoPtr t;
    t->AssignWithLength(s.data(), uint32_t(s.size()), fmx::kEncoding_UTF8);
    // The string is sized in UTF-16 units first, as GetUnicode writes straight into its storage.
    std::u16string out(t->GetSize(), u'\0');
    t->GetUnicode(reinterpret_cast<uint16_t*>(out.data()), 0, uint32_t(out.size()));
    return out;
}

std::string TextOf(const fmx::Data& data) { return Utf8Of(data.GetAsText()); }

void SetText(fmx::Data& data, const std::string& utf8)
{
    fmx::TextAutoPtr t;
    fmx::LocaleAutoPtr loc;
    t->AssignWithLength(utf8.data(), uint32_t(utf8.size()), fmx::kEncoding_UTF8);
    data.SetAsText(*t, *loc);
}

}  // namespace host
