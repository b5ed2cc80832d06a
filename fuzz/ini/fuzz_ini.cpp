// INI profile reading and the integer rule over arbitrary bytes.
#include "platform/Convert.h"
#include "platform/Ini.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const platform::IniFile ini = platform::IniFile::fromBytes(bytes);
    // Each listed section must be found again under its upper-case name, and its keys are read
    // under the lower-case name, so both lookups must ignore case.
    for (const QByteArray& section : ini.sections()) {
        if (!ini.hasSection(section.toUpper()))
            std::abort();
        for (const QByteArray& key : ini.keys(section)) {
            const QByteArray value = ini.readString(section.toLower(), key, "\x01");
            // A value must stay within kMaxProfileValue and must not contain a NUL byte.
            if (value.size() > platform::kMaxProfileValue || value.contains('\0'))
                std::abort();
            // Whenever tryStrToInt accepts a value, strToInt must give the same number.
            const auto number = platform::tryStrToInt(value);
            if (number && *number != platform::strToInt(value))
                std::abort();
        }
    }
    ini.readString("Skin", "DefaultSkinDir");
    ini.readInteger("Version", "Ver", -1);
    // Only the first 64 bytes of the raw input are passed to the integer parser.
    platform::tryStrToInt(bytes.first(qMin<qsizetype>(bytes.size(), 64)));
    return 0;
}
