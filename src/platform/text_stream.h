#pragma once
// Text-mode streams as the settings files expect them on every system:
// writing turns each LF into CR LF; reading drops every CR and stops at Ctrl-Z.
// A UTF-8 byte-order mark at the start is read as a mark, not as text, and
// written back; no text written holds a Ctrl-Z, which would end the data.
// Each stream has a code page (text_encoding.h): the reader finds the one its
// bytes were written in, the writer encodes text in the one it is given.
#include "platform/text_encoding.h"

#include <QString>
#include <string>
#include <string_view>

namespace platform {

class TextWriter {
public:
    explicit TextWriter(CodePage codePage = SystemCodePage());

    // Bytes as they are.
    void write(std::string_view bytes);
    // Text in the writer's code page. A character with no form there, or a
    // Ctrl-Z, is remembered (the first one) and its text is left out.
    void writeText(QStringView text);
    // ASCII head, text, ASCII tail, as one: all of it, or (when the text
    // cannot be written) none of it. `cp932Bytes`, the bytes the text was
    // read from in a CP932 file, are written in CP932 in its place while they
    // still read as the text, so that a code with a twin stays the code it
    // was (EncodesBack).
    void writeLine(std::string_view head, QStringView text, std::string_view tail, std::string_view cp932Bytes = {});

    const std::string& bytes() const { return bytes_; }
    CodePage codePage() const { return codePage_; }
    // The first character that could not be written; empty when there was none.
    const QString& unencodable() const { return unencodable_; }

private:
    CodePage codePage_;
    std::string bytes_;
    QString unencodable_;
    std::string line_;  // reused between lines
};

class TextReader {
public:
    // `raw` is the file's bytes as stored; the reader keeps its own copy of
    // the cleaned data (CRs dropped, cut at the first Ctrl-Z).
    explicit TextReader(std::string_view raw);

    // Reads the next line without its LF. A last line without a line end is
    // returned like any other. Returns false once no data is left.
    bool readLine(std::string& line);
    bool atEnd() const { return pos_ >= data_.size(); }

    // The code page the data was written in, and a part of it as text.
    CodePage codePage() const { return codePage_; }
    QString decode(std::string_view bytes) const { return Decode(bytes, codePage_); }

private:
    std::string data_;
    std::size_t pos_ = 0;
    CodePage codePage_;
};

}  // namespace platform
