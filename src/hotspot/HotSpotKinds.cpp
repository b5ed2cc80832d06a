#include "hotspot/HotSpotKinds.h"

namespace hotspot {

const Kind* kindOfSection(std::string_view section)
{
    for (const Kind& kind : kKinds)
        if (section == kind.section)
            return &kind;
    return nullptr;
}

const Kind& kindOf(Command command)
{
    for (const Kind& kind : kKinds)
        if (kind.command == command)
            return kind;
    // Every command has its row; a command without one is a mistake in the table.
    return kKinds.front();
}

} // namespace hotspot
