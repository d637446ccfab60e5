// The errors the calculation raises for a request it cannot answer.
#pragma once

#include <exception>
#include <string>
#include <utility>

namespace ledovar {

// Every error the calculation raises derives from Exception; what() is the
// message exactly as the user is to read it.
class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }
    // The whole message, even where a typed text put a NUL byte into it.
    const std::string& Message() const noexcept { return message_; }

private:
    std::string message_;
};

class EConvertError : public Exception {
public:
    using Exception::Exception;
};

class EMathError : public Exception {
public:
    using Exception::Exception;
};

class EZeroDivide : public EMathError {
public:
    using EMathError::EMathError;
};

class EInvalidOp : public EMathError {
public:
    using EMathError::EMathError;
};

}  // namespace ledovar
