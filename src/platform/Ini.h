#pragma once
// INI profile reading for config.ini and skin packages, by the rules of the Windows profile
// service: section and key names match regardless of (ASCII) case; the value is the rest of the
// line after the first "=", without surrounding blanks and tabs, cut at a NUL byte and at 2047
// characters; an absent section or key yields the caller's default. Of duplicate sections only
// the first is read (keys under a later section of the same name are not seen), and of duplicate
// keys in a section the first wins. Lines end with LF or CR LF; a UTF-8 byte order mark at the
// start is skipped; lines outside a section and lines without "=" are ignored. Any bytes are
// accepted; nothing is ever written. Read with a legacy encoding, each line that is not valid
// UTF-8 is decoded from that code page before it is parsed (a code page's second byte may be a
// backslash or a bracket).
#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <vector>

namespace platform {

class LegacyEncoding;

inline constexpr qsizetype kMaxProfileValue = 2047;

class IniFile {
public:
    // A section header whose name (regardless of case) an earlier header already used.
    struct RepeatedSection {
        QByteArray name; // as the repeated header writes it
        int line = 0; // its line, from 1
        int firstLine = 0; // the line of the header whose keys are read
    };

    IniFile() = default;

    // Reads the file named by a system path once; a missing or unreadable file is empty.
    static IniFile load(QByteArrayView systemPath, const LegacyEncoding* encoding = nullptr);
    static IniFile fromBytes(QByteArrayView data, const LegacyEncoding* encoding = nullptr);

    QByteArray readString(QByteArrayView section, QByteArrayView key, const QByteArray& defaultValue = {}) const;
    // The integer rule of Convert.h; fallback when the key is absent or not an integer.
    int readInteger(QByteArrayView section, QByteArrayView key, int fallback) const;
    bool hasSection(QByteArrayView section) const;
    bool hasKey(QByteArrayView section, QByteArrayView key) const;
    // Section names and the keys of a section, in file order, each name once (as first written).
    QList<QByteArray> sections() const;
    QList<QByteArray> keys(QByteArrayView section) const;
    bool isEmpty() const { return sections_.empty(); }
    // False when the key's line held bytes its legacy encoding does not define (they are kept).
    bool isWellEncoded(QByteArrayView section, QByteArrayView key) const;
    // The headers whose keys are not read, in file order.
    const QList<RepeatedSection>& repeatedSections() const { return repeated_; }

private:
    struct Entry {
        QByteArray key;
        QByteArray value;
        bool wellEncoded = true;
    };
    struct Section {
        QByteArray name;
        int line = 0;
        std::vector<Entry> entries;
        QHash<QByteArray, qsizetype> index; // lower-cased key -> entry
    };
    const Section* findSection(QByteArrayView name) const;
    const Entry* findEntry(QByteArrayView section, QByteArrayView key) const;
    std::vector<Section> sections_;
    QHash<QByteArray, qsizetype> index_; // lower-cased name -> section
    QList<RepeatedSection> repeated_;
};

// One read of one value, the file opened only for that read.
QByteArray readProfileString(QByteArrayView systemPath, QByteArrayView section, QByteArrayView key,
                             const QByteArray& defaultValue = {});

} // namespace platform
