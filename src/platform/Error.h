#pragma once
// Exceptions raised by the host layer. Messages are UTF-8; the application's exception display
// shows what() as it stands.
#include <stdexcept>
#include <string>

namespace platform {

class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) { }
};

// A text that is not a valid integer: "'abc' is not a valid integer value".
class ConvertError : public Error {
public:
    using Error::Error;
};

// A picture that cannot be loaded: unknown extension, unreadable file, undecodable content.
class PictureError : public Error {
public:
    using Error::Error;
};

} // namespace platform
