/*
 * Implements the byte streams the GIF reader and writer work on: two memory streams that share one
 * read helper and one seek helper, a stdio file stream, and a whole-file write that replaces the
 * target only on success. ReadExactly and WriteBuffer turn short transfers into GIFException, so
 * callers do not check counts. Size is measured by seeking to the end and back.
 */
#include "gif/GIFStream.h"

#include "gif/GIFTypes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int64_t TStream::Size()
{
    // The position is saved and restored around the seek to the end, so asking for the size does
    // not move the stream. Both memory streams override this with the buffer size.
    const int64_t here = Position();
    const int64_t end = Seek(0, TSeekOrigin::soEnd);
    Seek(here, TSeekOrigin::soBeginning);
    return end;
}

void TStream::ReadExactly(void* buffer, int64_t count)
{
    // A count of zero or less does nothing, so an empty block neither reads nor throws.
    if (count > 0 && Read(buffer, count) != count)
        throw GIFException(TGIFError::gePrematureEnd);
}

void TStream::WriteBuffer(const void* buffer, int64_t count)
{
    if (count > 0 && Write(buffer, count) != count)
        throw GIFException(TGIFError::geStreamWrite);
}

namespace {
int64_t seekWithin(int64_t pos, int64_t size, int64_t offset, TSeekOrigin origin)
{
    // Seeks clamp at 0 but not at the size. A position past the end is allowed: reads there return
    // 0, and TMemoryStream::Write there extends the data.
    int64_t base = origin == TSeekOrigin::soBeginning ? 0 : origin == TSeekOrigin::soCurrent ? pos : size;
    return std::max<int64_t>(0, base + offset);
}

// What both memory streams read: up to count bytes of data from pos, which moves past them.
int64_t readWithin(std::span<const uint8_t> data, int64_t& pos, void* buffer, int64_t count)
{
    const int64_t size = static_cast<int64_t>(data.size());
    // For example, with size 10, pos 8 and count 5, n is 2 and pos becomes 10, so the next read
    // returns 0.
    if (count <= 0 || pos >= size)
        return 0;
    const int64_t n = std::min(count, size - pos);
    std::memcpy(buffer, data.data() + pos, static_cast<size_t>(n));
    pos += n;
    return n;
}
} // namespace

int64_t TReadOnlyMemoryStream::Read(void* buffer, int64_t count)
{
    return readWithin(data_, pos_, buffer, count);
}

int64_t TReadOnlyMemoryStream::Write(const void*, int64_t)
{
    throw GIFException(TGIFError::geStreamOperation);
}

int64_t TReadOnlyMemoryStream::Seek(int64_t offset, TSeekOrigin origin)
{
    pos_ = seekWithin(pos_, static_cast<int64_t>(data_.size()), offset, origin);
    return pos_;
}

int64_t TMemoryStream::Read(void* buffer, int64_t count)
{
    return readWithin(data_, pos_, buffer, count);
}

int64_t TMemoryStream::Write(const void* buffer, int64_t count)
{
    if (count <= 0)
        return 0;
    // Writing exactly at the end appends, which is the common case while a picture is saved.
    if (pos_ == static_cast<int64_t>(data_.size())) {
        // Appending: one pass over the bytes instead of zero-filling first.
        const auto* bytes = static_cast<const uint8_t*>(buffer);
        data_.insert(data_.end(), bytes, bytes + count);
        pos_ += count;
        return count;
    }
    // This path covers writes inside the data and writes after a seek past its end. resize
    // zero-fills any gap: with size 4, pos 6 and count 2, data grows to 8 and bytes 4 and 5 are
    // zero.
    const auto end = static_cast<size_t>(pos_ + count);
    if (data_.size() < end)
        data_.resize(end);
    std::memcpy(data_.data() + pos_, buffer, static_cast<size_t>(count));
    pos_ += count;
    return count;
}

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin)
{
    pos_ = seekWithin(pos_, static_cast<int64_t>(data_.size()), offset, origin);
    return pos_;
}

TFileStream::TFileStream(const std::string& hostPath, Mode mode) :
    file_(std::fopen(hostPath.c_str(), mode == fmOpenRead ? "rb" : "wb"))
{
    if (!file_)
        throw GIFException(TGIFError::geCannotOpen, hostPath);
}

TFileStream::~TFileStream()
{
    if (file_)
        std::fclose(file_);
}

int64_t TFileStream::Read(void* buffer, int64_t count)
{
    return count <= 0 ? 0 : static_cast<int64_t>(std::fread(buffer, 1, static_cast<size_t>(count), file_));
}

int64_t TFileStream::Write(const void* buffer, int64_t count)
{
    return count <= 0 ? 0 : static_cast<int64_t>(std::fwrite(buffer, 1, static_cast<size_t>(count), file_));
}

int64_t TFileStream::Seek(int64_t offset, TSeekOrigin origin)
{
    const int whence = origin == TSeekOrigin::soBeginning ? SEEK_SET
        : origin == TSeekOrigin::soCurrent                ? SEEK_CUR
                                                          : SEEK_END;
    // After a failed absolute or end seek, the file goes back to its start. A failed relative seek
    // leaves it in place. ftell reports the position that results either way.
    if (std::fseek(file_, offset, whence) != 0 && origin != TSeekOrigin::soCurrent)
        std::fseek(file_, 0, SEEK_SET);
    return std::ftell(file_);
}

void WriteFileAtomically(const std::string& hostPath, const std::vector<uint8_t>& bytes)
{
    const auto fail = [&] { return GIFException(TGIFError::geCannotWrite, hostPath); };
    // mkstemp replaces the six X characters with a unique name in the target's own directory, so
    // the rename below stays within one file system and replaces the target in one step.
    std::string temp = hostPath + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        throw fail();
    bool ok = true;
    // write may take fewer bytes than asked, so the loop continues from where it stopped. A return
    // of 0 or -1 ends it as a failure.
    for (size_t at = 0; ok && at < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
        if (n <= 0)
            ok = false;
        else
            at += size_t(n);
    }
    // mkstemp makes the file private; a picture is as readable as any file the user creates.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // fsync runs before the rename, so the new name points at data that is already on disk.
    ok = ok && ::fchmod(fd, 0666 & ~mask) == 0 && ::fsync(fd) == 0;
    // close runs even after an earlier failure, so the descriptor is always released, and a failed
    // close also counts as a failure.
    ok = ::close(fd) == 0 && ok;
    // On any failure the temporary file is removed and the target keeps its earlier content.
    if (!ok || std::rename(temp.c_str(), hostPath.c_str()) != 0) {
        std::remove(temp.c_str());
        throw fail();
    }
}
