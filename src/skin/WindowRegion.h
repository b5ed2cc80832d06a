#pragma once
// Until the platform layer offers these, the skin engine carries minimal versions of the host
// operations it needs. Each maps a system path (Windows form) to the host.
#include <QRegion>
#include <string>

class QWidget;

namespace skin {

void applyWindowRegion(QWidget* window, const QRegion& region);
std::string hostPath(const std::string& systemPath);
bool fileExists(const std::string& systemPath);

}  // namespace skin
