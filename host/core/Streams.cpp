/*
 * Implements byte streams over memory and over POSIX file descriptors. The base class builds
 * ReadBuffer, WriteBuffer, CopyFrom, Size and the little-endian integer helpers only from the
 * virtual Read, Write and Seek calls. The memory stream keeps a vector and a position that may lie
 * past its end. The file stream owns one descriptor, which it closes on destruction unless the
 * descriptor was released. Every file write passes through a process-wide fault budget.
 */
#include "host/core/Streams.h"

#include "host/core/Exceptions.h"
#include "host/core/FileUtils.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvo {

void TStream::ReadBuffer(void* buffer, int64_t count)
{
    // A negative count is refused before Read is called, and a short Read, such as one at the end
    // of the data, becomes EReadError.
    if (count < 0 || Read(buffer, count) != count)
        throw EReadError(msg::StreamRead);
}

void TStream::WriteBuffer(const void* buffer, int64_t count)
{
    if (count < 0 || Write(buffer, count) != count)
        throw EWriteError(msg::StreamWrite);
}

int64_t TStream::CopyFrom(TStream& source, int64_t count)
{
    // A count of 0 rewinds the source and copies all of it. The buffer is at most 64 KiB, so
    // copying 200000 bytes takes chunks of 65536, 65536, 65536 and 3392.
    if (count == 0) {
        source.SetPosition(0);
        count = source.Size();
    }
    int64_t total = count;
    std::vector<uint8_t> chunk(static_cast<size_t>(std::min<int64_t>(count, 1 << 16)));
    while (count > 0) {
        int64_t n = std::min<int64_t>(count, static_cast<int64_t>(chunk.size()));
        source.ReadBuffer(chunk.data(), n);
        WriteBuffer(chunk.data(), n);
        count -= n;
    }
    return total;
}

int64_t TStream::Size()
{
    // Finds the size by seeking to the end and then back to the saved position, so a stream whose
    // Seek throws cannot report a size.
    int64_t position = Seek(0, soCurrent);
    int64_t size = Seek(0, soEnd);
    Seek(position, soBeginning);
    return size;
}

void TStream::SetSize(int64_t) { throw EStreamError("Stream cannot change its size"); }

int32_t TStream::ReadInt32() { return static_cast<int32_t>(ReadUInt32()); }

uint32_t TStream::ReadUInt32()
{
    uint8_t b[4];
    ReadBuffer(b, 4);
    // Byte 0 is the lowest: the bytes 01 02 03 04 give 0x04030201.
    return uint32_t { b[0] } | (uint32_t { b[1] } << 8) | (uint32_t { b[2] } << 16) | (uint32_t { b[3] } << 24);
}

uint16_t TStream::ReadUInt16()
{
    uint8_t b[2];
    ReadBuffer(b, 2);
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

uint8_t TStream::ReadByte()
{
    uint8_t b;
    ReadBuffer(&b, 1);
    return b;
}

void TStream::WriteInt32(int32_t value) { WriteUInt32(static_cast<uint32_t>(value)); }

void TStream::WriteUInt32(uint32_t value)
{
    uint8_t b[4] = { static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
        static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24) };
    WriteBuffer(b, 4);
}

void TStream::WriteUInt16(uint16_t value)
{
    uint8_t b[2] = { static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8) };
    WriteBuffer(b, 2);
}

void TStream::WriteByte(uint8_t value) { WriteBuffer(&value, 1); }

// TMemoryStream

TMemoryStream::TMemoryStream(std::vector<uint8_t> bytes)
    : FBytes(std::move(bytes))
{
}

int64_t TMemoryStream::Read(void* buffer, int64_t count)
{
    // After Seek the position may lie past the end, and reading there gives 0 bytes rather than an
    // error.
    if (count <= 0 || FPosition >= Size())
        return 0;
    int64_t n = std::min(count, Size() - FPosition);
    std::memcpy(buffer, FBytes.data() + FPosition, static_cast<size_t>(n));
    FPosition += n;
    return n;
}

int64_t TMemoryStream::Write(const void* buffer, int64_t count)
{
    if (count <= 0)
        return 0;
    // Writing past the end grows the vector and fills any gap with zeros: with 4 bytes, position
    // 10 and 2 bytes written, the size becomes 12 and bytes 4 to 9 are 0.
    if (FPosition + count > Size())
        FBytes.resize(static_cast<size_t>(FPosition + count));
    std::memcpy(FBytes.data() + FPosition, buffer, static_cast<size_t>(count));
    FPosition += count;
    return count;
}

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin)
{
    int64_t base = 0;
    switch (origin) {
    case soBeginning:
        base = 0;
        break;
    case soCurrent:
        base = FPosition;
        break;
    case soEnd:
        base = Size();
        break;
    }
    // Only a negative result is clamped, to 0; a position past the end is kept.
    FPosition = std::max<int64_t>(0, base + offset);
    return FPosition;
}

void TMemoryStream::SetSize(int64_t size)
{
    FBytes.resize(static_cast<size_t>(std::max<int64_t>(0, size)));
    FPosition = std::min(FPosition, Size());
}

void TMemoryStream::Clear()
{
    FBytes.clear();
    FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream& stream)
{
    stream.SetPosition(0);
    int64_t size = stream.Size();
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    // The bytes go into a local vector first, so a failed read leaves the current contents and
    // position untouched.
    stream.ReadBuffer(bytes.data(), size);
    FBytes = std::move(bytes);
    FPosition = 0;
}

void TMemoryStream::LoadFromFile(const std::string& fileName)
{
    TFileStream stream(fileName, fmOpenRead);
    LoadFromStream(stream);
}

void TMemoryStream::SaveToStream(TStream& stream) const
{
    stream.WriteBuffer(FBytes.data(), static_cast<int64_t>(FBytes.size()));
}

void TMemoryStream::SaveToFile(const std::string& fileName) const
{
    SaveFileAtomically(fileName, [this](TStream& stream) { SaveToStream(stream); });
}

// TFileStream

namespace {

int OpenFlags(TFileMode mode)
{
    switch (mode) {
    case fmOpenRead:
        return O_RDONLY;
    case fmOpenWrite:
        return O_WRONLY;
    case fmOpenReadWrite:
        return O_RDWR;
    case fmCreate:
        // Only fmCreate makes a missing file or truncates an existing one; the other modes need
        // the file to exist already.
        return O_RDWR | O_CREAT | O_TRUNC;
    }
    return O_RDONLY;
}

} // namespace

TFileStream::TFileStream(const std::string& fileName, TFileMode mode)
    : FFileName(fileName)
    , FShownName(fileName)
{
    // O_CLOEXEC keeps the descriptor out of programs this process starts, and the mode 0666 is
    // reduced by the process umask.
    FHandle = ::open(fileName.c_str(), OpenFlags(mode) | O_CLOEXEC, 0666);
    if (FHandle >= 0) {
        struct stat st {};
        // Opening a directory read-only succeeds on POSIX, so it is rejected here, and errno is
        // set to EISDIR so that the message below says why.
        if (::fstat(FHandle, &st) == 0 && S_ISDIR(st.st_mode)) {
            ::close(FHandle);
            FHandle = -1;
            errno = EISDIR;
        }
    }
    if (FHandle < 0) {
        std::string reason = std::strerror(errno);
        if (mode == fmCreate)
            throw EFCreateError(msg::FCreateError(fileName, reason));
        throw EFOpenError(msg::FOpenError(fileName, reason));
    }
}

TFileStream::TFileStream(const std::string& fileName, int fd, const std::string& shownName)
    : FFileName(fileName)
    , FShownName(shownName)
    , FHandle(fd)
{
}

TFileStream::~TFileStream() { CloseHandle(); }

void TFileStream::CloseHandle()
{
    if (FHandle >= 0)
        ::close(FHandle);
    FHandle = -1;
}

int TFileStream::ReleaseHandle()
{
    int fd = FHandle;
    FHandle = -1;
    return fd;
}

int64_t TFileStream::Read(void* buffer, int64_t count)
{
    int64_t done = 0;
    auto* bytes = static_cast<uint8_t*>(buffer);
    // Repeats short reads and retries on EINTR. End of file or any other error stops the loop and
    // returns the bytes read so far, which leaves ReadBuffer to raise on a shortfall.
    while (done < count) {
        ssize_t n = ::read(FHandle, bytes + done, static_cast<size_t>(count - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    return done;
}

namespace {

int64_t WriteFaultBudget = -1;
int WriteFaultError = 0;

} // namespace

void SetFileWriteFault(int64_t budget, int error)
{
    WriteFaultBudget = budget;
    WriteFaultError = error;
}

int64_t TFileStream::Write(const void* buffer, int64_t count)
{
    int64_t done = 0;
    auto* bytes = static_cast<const uint8_t*>(buffer);
    while (done < count) {
        int64_t chunk = count - done;
        // With the fault switch on, each write is cut to the remaining budget. Once the budget
        // reaches 0, no write is made and the stored errno raises EWriteError: with a budget of
        // 10, writing 25 bytes writes 10 and then throws.
        if (WriteFaultBudget >= 0)
            chunk = std::min(chunk, WriteFaultBudget);
        ssize_t n = -1;
        if (chunk > 0)
            n = ::write(FHandle, bytes + done, static_cast<size_t>(chunk));
        else
            errno = WriteFaultError;
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw EWriteError("Cannot write to file \"" + FShownName + "\". " + std::strerror(errno));
        if (n == 0)
            break;
        if (WriteFaultBudget >= 0)
            WriteFaultBudget -= n;
        done += n;
    }
    return done;
}

int64_t TFileStream::Seek(int64_t offset, TSeekOrigin origin)
{
    int whence = SEEK_SET;
    switch (origin) {
    case soBeginning:
        whence = SEEK_SET;
        break;
    case soCurrent:
        whence = SEEK_CUR;
        break;
    case soEnd:
        whence = SEEK_END;
        break;
    }
    off_t result = ::lseek(FHandle, offset, whence);
    if (result < 0)
        throw EStreamError("Cannot seek in \"" + FShownName + "\". " + std::strerror(errno));
    return result;
}

void TFileStream::SetSize(int64_t size)
{
    if (::ftruncate(FHandle, size) != 0)
        throw EStreamError("Cannot resize \"" + FShownName + "\". " + std::strerror(errno));
    // ftruncate leaves the file offset alone, so a position past the new end is moved back to it.
    if (Position() > size)
        SetPosition(size);
}

} // namespace tarvo
