#pragma once
// A small seekable byte stream, the shape the GIF reader and writer work on.
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream {
public:
    virtual ~TStream() = default;
    // Reads up to count bytes; returns how many were read (0 at the end).
    virtual int64_t Read(void* buffer, int64_t count) = 0;
    virtual int64_t Write(const void* buffer, int64_t count) = 0;
    virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;

    int64_t Position() { return Seek(0, TSeekOrigin::soCurrent); }
    void SetPosition(int64_t pos) { Seek(pos, TSeekOrigin::soBeginning); }
    virtual int64_t Size();
    // Reads exactly count bytes or raises GIFException "Premature end of data".
    void ReadExactly(void* buffer, int64_t count);
    // Reads one byte; false at the end of the stream.
    bool ReadByte(uint8_t& b) { return Read(&b, 1) == 1; }
    // Writes exactly count bytes or raises GIFException "Stream write error": a full disk must
    // not pass for a saved picture.
    void WriteBuffer(const void* buffer, int64_t count);
    void WriteByte(uint8_t b) { WriteBuffer(&b, 1); }
};

// Reads from memory the caller keeps alive; writing is refused.
class TReadOnlyMemoryStream : public TStream {
public:
    explicit TReadOnlyMemoryStream(std::span<const uint8_t> data) : data_(data) { }
    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t Size() override { return static_cast<int64_t>(data_.size()); }

private:
    std::span<const uint8_t> data_;
    int64_t pos_ = 0;
};

// A growable stream held in memory.
class TMemoryStream : public TStream {
public:
    TMemoryStream() = default;
    explicit TMemoryStream(std::vector<uint8_t> data) : data_(std::move(data)) { }
    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t Size() override { return static_cast<int64_t>(data_.size()); }
    const std::vector<uint8_t>& Data() const { return data_; }
    std::vector<uint8_t>& Data() { return data_; }

private:
    std::vector<uint8_t> data_;
    int64_t pos_ = 0;
};

// A file opened for reading (or created for writing) for the life of the object.
class TFileStream : public TStream {
public:
    enum Mode { fmOpenRead, fmCreate };
    TFileStream(const std::string& hostPath, Mode mode); // raises GIFException when it cannot open
    ~TFileStream() override;
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;
    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;

private:
    std::FILE* file_ = nullptr;
};

// Writes bytes as the whole content of a file: into a temporary file beside it, renamed over the
// target only when every byte is on disk, so a failure leaves any earlier file as it was. Raises
// GIFException "Cannot write file "..."" and removes the temporary file on failure.
void WriteFileAtomically(const std::string& hostPath, const std::vector<uint8_t>& bytes);
