#pragma once
// Text-mode streams as the settings files expect them on every system:
// writing turns each LF into CR LF; reading drops every CR and stops at Ctrl-Z.
#include <string>
#include <string_view>

namespace platform {

class TextWriter {
public:
    void write(std::string_view text);
    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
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

private:
    std::string data_;
    std::size_t pos_ = 0;
};

}  // namespace platform
