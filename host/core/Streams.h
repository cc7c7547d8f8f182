#pragma once

#include "host/core/Object.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tarvo {

enum TSeekOrigin { soBeginning, soCurrent, soEnd };

// A sequence of bytes with a position. Read and Write move as many bytes as
// they can and say how many; ReadBuffer and WriteBuffer move all or raise
// EReadError / EWriteError.
class TStream : public TObject {
public:
    virtual int64_t Read(void* buffer, int64_t count) = 0;
    virtual int64_t Write(const void* buffer, int64_t count) = 0;
    virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;

    void ReadBuffer(void* buffer, int64_t count);
    void WriteBuffer(const void* buffer, int64_t count);
    // Copies count bytes from source (all of it from its start when count is 0).
    int64_t CopyFrom(TStream& source, int64_t count);

    int64_t Position() { return Seek(0, soCurrent); }
    void SetPosition(int64_t position) { Seek(position, soBeginning); }
    virtual int64_t Size();
    virtual void SetSize(int64_t size);
    int64_t Remaining() { return Size() - Position(); }

    // Little-endian integers, the byte order of every format we read.
    int32_t ReadInt32();
    uint32_t ReadUInt32();
    uint16_t ReadUInt16();
    uint8_t ReadByte();
    void WriteInt32(int32_t value);
    void WriteUInt32(uint32_t value);
    void WriteUInt16(uint16_t value);
    void WriteByte(uint8_t value);
};

// A stream over a growable block of memory.
class TMemoryStream : public TStream {
public:
    TMemoryStream() = default;
    explicit TMemoryStream(std::vector<uint8_t> bytes);

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t Size() override { return static_cast<int64_t>(FBytes.size()); }
    void SetSize(int64_t size) override;

    void Clear();
    const uint8_t* Memory() const { return FBytes.data(); }
    const std::vector<uint8_t>& Bytes() const { return FBytes; }
    void LoadFromStream(TStream& stream);
    void LoadFromFile(const std::string& fileName);
    void SaveToStream(TStream& stream) const;
    void SaveToFile(const std::string& fileName) const;

private:
    std::vector<uint8_t> FBytes;
    int64_t FPosition { 0 };
};

enum TFileMode {
    fmOpenRead, // an existing file, read only
    fmOpenWrite, // an existing file, write only
    fmOpenReadWrite, // an existing file, read and write
    fmCreate, // a new or truncated file, read and write
};

// A stream over a file. Opening raises EFOpenError, creating EFCreateError;
// both name the file and say why.
class TFileStream : public TStream {
public:
    TFileStream(const std::string& fileName, TFileMode mode);
    ~TFileStream() override;

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    void SetSize(int64_t size) override;

    const std::string& FileName() const { return FFileName; }

protected:
    // Adopts an open descriptor; messages name shownName instead of the
    // file's own name.
    TFileStream(const std::string& fileName, int fd, const std::string& shownName);
    int Handle() const { return FHandle; }
    void CloseHandle();
    // Gives up the descriptor without closing it.
    int ReleaseHandle();

private:
    std::string FFileName;
    std::string FShownName;
    int FHandle { -1 };
};

// A fault switch for tests of failure handling, process-wide: once budget
// more bytes have gone through TFileStream::Write, every further write fails
// with the errno value error (ENOSPC imitates a full disk). A negative budget
// switches it off, which is the default. Not for use outside tests.
void SetFileWriteFault(int64_t budget, int error);

} // namespace tarvo
