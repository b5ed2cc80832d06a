/*
 * Parses INI data once into a vector of sections, each holding its entries in file order plus a
 * hash from lower-cased key to entry index. A top-level hash maps lower-cased section names to
 * section indices. Every reader (readString, readInteger, isWellEncoded, hasKey) goes through
 * findEntry, which folds both names and looks them up in these two hashes. load wraps
 * readWholeFile, and readProfileString loads and parses the whole file for each value it reads.
 */
#include "platform/Ini.h"

#include "platform/Convert.h"
#include "platform/Encoding.h"
#include "platform/FileSystem.h"

namespace platform {

namespace {

bool isBlank(char c)
{
    // CR counts as blank, so trimming also drops the CR of a CR LF line end.
    return c == ' ' || c == '\t' || c == '\r';
}

QByteArrayView trimmed(QByteArrayView text)
{
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && isBlank(text[b]))
        ++b;
    while (e > b && isBlank(text[e - 1]))
        --e;
    // " \tkey = v\r" becomes "key = v".
    return text.sliced(b, e - b);
}

// Names match regardless of ASCII case.
QByteArray folded(QByteArrayView name)
{
    // Only ASCII letters are folded; bytes from 0x80 up are kept, so non-ASCII names match only
    // byte for byte.
    QByteArray out = name.toByteArray();
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return out;
}

// The service hands values out as C strings of a fixed buffer.
QByteArray asProfileValue(QByteArrayView value)
{
    // Cuts at the first NUL, then keeps at most kMaxProfileValue bytes: a 3000-byte value keeps
    // its first 2047.
    const qsizetype nul = value.indexOf('\0');
    if (nul >= 0)
        value = value.first(nul);
    return value.first(qMin(value.size(), kMaxProfileValue)).toByteArray();
}

} // namespace

IniFile IniFile::fromBytes(QByteArrayView data, const LegacyEncoding* encoding)
{
    IniFile ini;
    // The byte order mark is skipped only at the very start of the data.
    if (data.startsWith("\xEF\xBB\xBF"))
        data = data.sliced(3);
    // Index of the section that takes keys; -1 before the first section and under a duplicate.
    qsizetype current = -1;
    qsizetype pos = 0;
    int lineNumber = 0;
    // Every line, blank or not, advances lineNumber, so reported lines match the file. The last
    // line may lack an LF; pos then passes the end and the loop stops.
    while (pos < data.size()) {
        ++lineNumber;
        qsizetype end = data.indexOf('\n', pos);
        if (end < 0)
            end = data.size();
        QByteArrayView line = data.sliced(pos, end - pos);
        pos = end + 1;
        QByteArray decoded;
        bool wellEncoded = true;
        // Each line is decoded on its own, so every entry records whether its own line was fully
        // defined in the code page.
        if (encoding) {
            decoded = encoding->decode(line, &wellEncoded);
            line = decoded;
        }
        line = trimmed(line);
        if (line.isEmpty())
            continue;
        if (line[0] == '[') {
            const qsizetype close = line.indexOf(']');
            // A header without ']' takes the rest of the line as its name ("[Drives" gives
            // "Drives"); text after ']' is ignored.
            const QByteArray name = trimmed(line.sliced(1, (close < 0 ? line.size() : close) - 1)).toByteArray();
            const QByteArray key = folded(name);
            // A repeated name is recorded with its own line and the first header's line. current
            // becomes -1, so its keys are dropped until the next new header.
            if (const auto first = ini.index_.constFind(key); first != ini.index_.cend()) {
                ini.repeated_.push_back({name, lineNumber, ini.sections_[size_t(*first)].line});
                current = -1;
            } else {
                current = qsizetype(ini.sections_.size());
                ini.index_.insert(key, current);
                ini.sections_.push_back({name, lineNumber, {}, {}});
            }
            continue;
        }
        if (current < 0)
            continue;
        const qsizetype eq = line.indexOf('=');
        // No '=' or '=' first (an empty key) skips the line, as does a name of only blanks ("  =
        // x").
        if (eq <= 0)
            continue;
        const QByteArrayView name = trimmed(line.first(eq));
        if (name.isEmpty())
            continue;
        Section& section = ini.sections_[size_t(current)];
        const QByteArray key = folded(name);
        if (section.index.contains(key))
            continue;
        section.index.insert(key, qsizetype(section.entries.size()));
        // Only the first '=' splits, so "a=b=c" gives key "a" and value "b=c".
        section.entries.push_back({name.toByteArray(), asProfileValue(trimmed(line.sliced(eq + 1))), wellEncoded});
    }
    return ini;
}

IniFile IniFile::load(QByteArrayView systemPath, const LegacyEncoding* encoding)
{
    if (auto data = readWholeFile(systemPath))
        return fromBytes(*data, encoding);
    return {};
}

const IniFile::Section* IniFile::findSection(QByteArrayView name) const
{
    const auto it = index_.constFind(folded(name));
    // The pointer refers into sections_, which is never changed after parsing, so it stays valid
    // while this IniFile lives.
    return it == index_.cend() ? nullptr : &sections_[size_t(*it)];
}

const IniFile::Entry* IniFile::findEntry(QByteArrayView section, QByteArrayView key) const
{
    const Section* s = findSection(section);
    if (!s)
        return nullptr;
    const auto it = s->index.constFind(folded(key));
    return it == s->index.cend() ? nullptr : &s->entries[size_t(*it)];
}

QByteArray IniFile::readString(QByteArrayView section, QByteArrayView key, const QByteArray& defaultValue) const
{
    const Entry* e = findEntry(section, key);
    return e ? e->value : defaultValue;
}

int IniFile::readInteger(QByteArrayView section, QByteArrayView key, int fallback) const
{
    const Entry* e = findEntry(section, key);
    return e ? strToIntDef(e->value, fallback) : fallback;
}

bool IniFile::isWellEncoded(QByteArrayView section, QByteArrayView key) const
{
    const Entry* e = findEntry(section, key);
    // An absent key counts as well encoded, so callers hear only about lines that were actually
    // read.
    return !e || e->wellEncoded;
}

bool IniFile::hasSection(QByteArrayView section) const
{
    return findSection(section) != nullptr;
}

bool IniFile::hasKey(QByteArrayView section, QByteArrayView key) const
{
    return findEntry(section, key) != nullptr;
}

QList<QByteArray> IniFile::sections() const
{
    QList<QByteArray> names;
    // sections_ holds only first headers, so each name appears once, written as its first header
    // wrote it.
    for (const Section& s : sections_)
        names.append(s.name);
    return names;
}

QList<QByteArray> IniFile::keys(QByteArrayView section) const
{
    QList<QByteArray> names;
    if (const Section* s = findSection(section))
        for (const Entry& e : s->entries)
            names.append(e.key);
    return names;
}

QByteArray readProfileString(QByteArrayView systemPath, QByteArrayView section, QByteArrayView key,
                             const QByteArray& defaultValue)
{
    // No legacy encoding is passed, so the value comes back in the file's raw bytes.
    return IniFile::load(systemPath).readString(section, key, defaultValue);
}

} // namespace platform
