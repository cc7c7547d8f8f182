#pragma once

#include <stdexcept>
#include <string>

namespace tarvo {

// The toolkit's general exception class: a message text, nothing more. The
// classes below it name the kind of failure so callers can catch one kind.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message)
        : std::runtime_error(message)
    {
    }
    std::string Message() const { return what(); }
};

#define TARVO_EXCEPTION(Name, Base)          \
    class Name : public Base {               \
    public:                                  \
        using Base::Base;                    \
    }

TARVO_EXCEPTION(EConvertError, Exception);
TARVO_EXCEPTION(ERangeError, Exception);
TARVO_EXCEPTION(EListError, Exception);
TARVO_EXCEPTION(EStreamError, Exception);
TARVO_EXCEPTION(EFilerError, EStreamError);
TARVO_EXCEPTION(EReadError, EFilerError);
TARVO_EXCEPTION(EWriteError, EFilerError);
TARVO_EXCEPTION(EFileStreamError, EStreamError);
TARVO_EXCEPTION(EFOpenError, EFileStreamError);
TARVO_EXCEPTION(EFCreateError, EFileStreamError);
TARVO_EXCEPTION(EInOutError, Exception);
TARVO_EXCEPTION(EInvalidGraphic, Exception);
TARVO_EXCEPTION(EInvalidOperation, Exception);
TARVO_EXCEPTION(EComponentError, Exception);
TARVO_EXCEPTION(EOutOfResources, Exception);
TARVO_EXCEPTION(EPackageError, Exception);

#undef TARVO_EXCEPTION

// Message texts shared by the toolkit's own failures.
namespace msg {
inline constexpr const char* StreamRead = "Stream read error";
inline constexpr const char* StreamWrite = "Stream write error";
std::string ListIndexError(long long index);
std::string InvalidInteger(const std::string& text);
std::string FOpenError(const std::string& fileName, const std::string& reason);
std::string FCreateError(const std::string& fileName, const std::string& reason);
} // namespace msg

} // namespace tarvo
