// Sections and keys the program never reads: most are typos of ones it does.
#include "Checker.h"

#include <algorithm>
#include <vector>

#include "skin/SkinButtons.h"

namespace skintool {

namespace {

// A section the program reads, with the keys it reads there; the table drives the unknown-name
// warnings and the suggestions.
struct Known {
    const char* section;
    std::vector<const char*> keys;
};

// Built once, as a function-local static, and returned by reference, so iterators from separate
// calls belong to one vector and may be compared.
const std::vector<Known>& knownNames()
{
    using namespace skin::key;
    static const std::vector<Known> known = [] {
        std::vector<Known> k = {
            {kVersion, {"Ver"}},
            {kOpeningPicture, {"1", "2"}},
            {kBaseTop, {"1"}},
            {kBackgroundOption, {"TitleBar", "Minimize", "Maxmize"}},
            {kStartOption, {"VerticalPos", "YokoPos", "StartSize"}},
            {kContentDrive, {"Drive"}},
            {kFirstUrl, {"1"}},
            {kMusic, {"1"}},
            {kBackgroundImage, {"1"}},
            {kBrowser, {"1"}},
            {kStatusLabel, {"1"}},
            {kAddressBox, {"1"}},
            {kExitButton, {"1"}},
            {kFontSize, {"1", "2"}},
            {kColor, {"1", "2"}},
            {kFontName, {"1", "2"}},
            {kFontStyle, {"1", "2"}},
        };
        // Each hot-spot kind flagged as a browser button adds its section with key "1". Jump lists
        // only "Count", because its numbered keys are accepted through isJumpNumber.
        for (const hotspot::Kind& kind : hotspot::kKinds)
            if (kind.browserButton)
                k.push_back({kind.section, {"1"}});
        k.push_back({kJump, {"Count"}});
        return k;
    }();
    return known;
}

QByteArray lower(const QByteArray& s)
{
    QByteArray out = s;
    for (char& ch : out)
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
    return out;
}

// Names match regardless of case, as the reader matches them.
bool same(const QByteArray& a, const char* b)
{
    return lower(a) == lower(QByteArray(b));
}

// "Back Button Hover" and its kin: the optional looks of a hot-spot, keyed as its own line.
bool isLookSection(const QByteArray& section, bool* jump)
{
    using namespace skin::key;
    // Each candidate is a kind's section, a space and one of three look suffixes, compared
    // regardless of case. On a match, *jump says whether the kind's command is Jump; otherwise it
    // is left as it was.
    for (const hotspot::Kind& kind : hotspot::kKinds)
        for (const skin::Look look : {skin::Look::Hover, skin::Look::Down, skin::Look::Focus})
            if (same(section, (QByteArray(kind.section) + ' ' + skin::lookSuffix(look)).constData())) {
                *jump = kind.command == hotspot::Command::Jump;
                return true;
            }
    return false;
}

// Edit distance in one rolling row: diagonal keeps the previous row's value at j-1 before it is
// overwritten. It compares raw bytes, so callers lower both; "maxmize" against "maximize" gives 1.
size_t distance(const QByteArray& a, const QByteArray& b)
{
    const size_t n = size_t(a.size());
    const size_t m = size_t(b.size());
    std::vector<size_t> row(m + 1);
    for (size_t j = 0; j <= m; ++j)
        row[j] = j;
    for (size_t i = 1; i <= n; ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= m; ++j) {
            const size_t next = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = row[j];
            row[j] = next;
        }
    }
    return row[m];
}

// " (did you mean ...?)" for a name close to one the program reads.
QByteArray suggestion(const QByteArray& name, const std::vector<const char*>& candidates)
{
    const QByteArray n = lower(name);
    const char* best = nullptr;
    // Only names within max(1, min(3, length/3)) edits are suggested. A 7-letter name allows 2, so
    // the bound starts at 3; names under 6 letters allow 1. The strict < keeps the first of
    // equally close candidates.
    size_t bestDistance = std::max<size_t>(1, std::min<size_t>(3, size_t(n.size()) / 3)) + 1;
    for (const char* candidate : candidates) {
        const size_t d = distance(n, lower(QByteArray(candidate)));
        if (d < bestDistance) {
            best = candidate;
            bestDistance = d;
        }
    }
    // Empty when nothing is close enough, so callers append it without a test.
    return best ? QByteArray(" (did you mean \"") + best + "\"?)" : QByteArray();
}

// One to nine ASCII digits with no leading zero: "1" and "12" pass, "0" and "07" do not.
bool isJumpNumber(const QByteArray& key)
{
    return !key.isEmpty() && key.size() <= 9 && key[0] != '0' &&
        std::all_of(key.begin(), key.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

} // namespace

void checkNames(Checker& c, const platform::IniFile& ini)
{
    const QList<QByteArray> read = ini.sections();
    // The first occurrence is looked up regardless of case, so the message gives the spelling
    // actually used; with no match, the repeated name is shown.
    for (const platform::IniFile::RepeatedSection& r : ini.repeatedSections()) {
        const auto first =
            std::find_if(read.begin(), read.end(), [&](const QByteArray& s) { return lower(s) == lower(r.name); });
        c.warning(r.name, "", "",
                  "repeated at line " + QByteArray::number(r.line) + ", which is not read: the first [" +
                      (first != read.end() ? *first : r.name) + "], at line " + QByteArray::number(r.firstLine) +
                      ", is used");
    }
    std::vector<const char*> sectionNames;
    for (const Known& k : knownNames())
        sectionNames.push_back(k.section);
    for (const QByteArray& section : ini.sections()) {
        bool lookOfJump = false;
        // Look sections are settled here and never reach the known table: under a Jump hot-spot
        // their keys must be jump numbers, otherwise only "1" is read.
        if (isLookSection(section, &lookOfJump)) {
            for (const QByteArray& key : ini.keys(section))
                if (lookOfJump ? !isJumpNumber(key) : !same(key, "1"))
                    c.warning(section, key, ini.readString(section, key),
                              lookOfJump ? "not read: look keys are the jump keys 1, 2, 3, ..."
                                         : "unknown key, not read: a look's key is \"1\"");
            continue;
        }
        const auto known = std::find_if(knownNames().begin(), knownNames().end(),
                                        [&](const Known& k) { return same(section, k.section); });
        if (known == knownNames().end()) {
            c.warning(section, "", "", "unknown section, not read" + suggestion(section, sectionNames));
            continue;
        }
        // A key passes when the table lists it or, in Jump, when it is a valid jump number. An
        // all-digit key like "01" gets the leading-zeros message instead of a suggestion, while
        // "1a" falls through to the unknown-key warning.
        const bool jump = same(section, skin::key::kJump);
        for (const QByteArray& key : ini.keys(section)) {
            if (std::any_of(known->keys.begin(), known->keys.end(), [&](const char* k) { return same(key, k); }))
                continue;
            if (jump && isJumpNumber(key))
                continue;
            if (jump && !key.isEmpty() &&
                std::all_of(key.begin(), key.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) {
                c.warning(section, key, ini.readString(section, key),
                          "not read: jump keys are 1, 2, 3, ... without leading zeros");
                continue;
            }
            c.warning(section, key, ini.readString(section, key),
                      "unknown key, not read" + suggestion(key, known->keys));
        }
    }
}

} // namespace skintool
