#include "platform/text_stream.h"

namespace platform {

TextWriter::TextWriter(CodePage codePage) : codePage_(codePage) {
    if (codePage_ == CodePage::Utf8WithMark) bytes_ = kByteOrderMark;
}

void TextWriter::write(std::string_view text) {
    bytes_.reserve(bytes_.size() + text.size());
    for (const char c : text) {
        if (c == '\n') bytes_ += '\r';
        bytes_ += c;
    }
}

void TextWriter::writeText(QStringView text) {
    std::string encoded;
    QString unencodable;
    if (text.contains(QChar(0x1A))) {
        if (unencodable_.isEmpty()) unencodable_ = QString(QChar(0x1A));
        return;
    }
    if (!Encode(text, codePage_, &encoded, &unencodable)) {
        if (unencodable_.isEmpty()) unencodable_ = unencodable;
        return;
    }
    write(encoded);
}

TextReader::TextReader(std::string_view raw) {
    // Ctrl-Z marks the end of the data, as text mode reads it.
    if (const std::size_t eof = raw.find('\x1A'); eof != std::string_view::npos) raw = raw.substr(0, eof);
    data_.reserve(raw.size());
    for (const char c : raw) {
        if (c != '\r') data_ += c;
    }
    // CR and LF are no part of a character in either code page, so the lines
    // decode alone as they would together.
    if (data_.starts_with(kByteOrderMark)) {
        data_.erase(0, std::char_traits<char>::length(kByteOrderMark));
        codePage_ = CodePage::Utf8WithMark;
    } else {
        codePage_ = DetectCodePage(data_);
    }
}

bool TextReader::readLine(std::string& line) {
    if (atEnd()) return false;
    const std::size_t end = data_.find('\n', pos_);
    if (end == std::string::npos) {
        line.assign(data_, pos_, std::string::npos);
        pos_ = data_.size();
    } else {
        line.assign(data_, pos_, end - pos_);
        pos_ = end + 1;
    }
    return true;
}

}  // namespace platform
