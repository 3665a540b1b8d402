#pragma once
// Internal: the object layer of a PDF file, written front to back as objects are finished, with
// Flate-compressed streams and the cross-reference table at the end.

#include <QByteArray>
#include <memory>
#include <vector>

struct libdeflate_compressor;

class QIODevice;

namespace reports::pdf {

class File {
public:
    /// Writes the header; `out` must be open for writing.
    explicit File(QIODevice& out);
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    /// Reserves an object number for an object written later.
    int reserve();
    /// Writes object `id` with its dictionary or value.
    void object(int id, const QByteArray& body);
    /// Writes object `id` as a stream with the given dictionary entries (no brackets), its data
    /// Flate-compressed.
    void stream(int id, const QByteArray& entries, const QByteArray& data);
    /// Writes the cross-reference table and the trailer naming the catalogue and the info
    /// dictionary. Returns false when the device refused any write.
    bool finish(int catalog, int info);
    /// The system's error number of the first write the device refused (0 when it gave none).
    int writeError() const { return writeErrno_; }

private:
    void write(const QByteArray& bytes);

    struct FreeCompressor {
        void operator()(libdeflate_compressor* compressor) const;
    };

    QIODevice& out_;
    std::unique_ptr<libdeflate_compressor, FreeCompressor> compressor_;
    QByteArray packed_;
    qint64 written_ = 0;
    bool failed_ = false;
    int writeErrno_ = 0;
    std::vector<qint64> offsets_{0};
};

/// A number in its shortest form with at most `decimals` decimals ("12", "3.5", "-0.125").
void appendNumber(QByteArray& out, double value, int decimals = 3);

/// A text string for the info dictionary: UTF-16BE with its byte-order mark, in hexadecimal.
QByteArray textString(const QString& text);

} // namespace reports::pdf
