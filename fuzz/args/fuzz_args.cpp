// Argument splitting, character conversion and path mapping over arbitrary bytes.
#include "platform/Args.h"
#include "platform/Charset.h"
#include "platform/Drives.h"
#include "platform/Paths.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // Every piece splitArguments gives back must be non-empty, no longer than kMaxArgumentLength,
    // and free of any double quote.
    for (const QByteArray& argument : platform::splitArguments(bytes)) {
        if (argument.isEmpty() || argument.size() > platform::kMaxArgumentLength)
            std::abort();
        for (char c : argument)
            if (c == '"')
                std::abort();
    }
    // For any bytes, converting from ANSI and back must return the input unchanged.
    if (platform::toAnsi(platform::fromAnsi(bytes)) != bytes)
        std::abort();

    // Built once per process and reused for every input, with only drive D mapped to /media/cd as
    // a CD-ROM.
    static platform::DriveTable table = [] {
        platform::DriveTable t;
        t.setDrive('D', "/media/cd", platform::DriveType::CDRom);
        return t;
    }();
    const QByteArray host = table.toHost(bytes);
    const QByteArray system = table.toSystem(host);
    // A host path that starts with '/' must map back to a system path that carries a drive letter.
    if (host.startsWith('/') && !platform::driveLetterOf(system))
        std::abort();
    // These results are unused, so these calls only have to return without crashing.
    table.driveType(bytes);
    platform::extractFilePath(bytes);
    platform::extractFileExt(bytes);
    return 0;
}
