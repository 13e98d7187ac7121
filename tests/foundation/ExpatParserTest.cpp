/*
 * Drives a parser subclass that records each start tag with its attributes, each end tag and each
 * run of character data as wide strings. The tests show that both a declared single-byte encoding
 * and UTF-8 are decoded, and that feeding a document in one-byte pieces gives the same events.
 * They also show that an exception from a handler halts parsing and comes out of Parse and
 * ParseFinal, and that the error text names the line.
 */
#include "foundation/ExpatParser.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Records what the parser hands over; throws at the element named "boom".
class CRecordingParser : public CExpatParser {
 public:
  std::vector<std::wstring> events;

 protected:
  void OnStartElement(const wchar_t* name, const wchar_t** attributes) override {
    if (std::wstring(name) == L"boom") throw std::runtime_error("handler failed");
    std::wstring event = L"<" + std::wstring(name);
    // Attributes come as a null-terminated array of name, value pairs, so the loop steps by two.
    for (const wchar_t** a = attributes; *a != nullptr; a += 2) event += L" " + std::wstring(a[0]) + L"=" + a[1];
    events.push_back(event);
  }
  void OnEndElement(const wchar_t* name) override { events.push_back(L"/" + std::wstring(name)); }
  void HandleCharacterData(const wchar_t* text, size_t length) override {
    events.push_back(L"'" + std::wstring(text, length));
  }
};

TEST(ExpatParser, HandsOverWideTextAcrossPieces) {
  CRecordingParser parser;
  const std::string document = "<?xml version=\"1.0\" encoding=\"windows-1251\"?><a x=\"\xC0\" y=\"2\">\xDF</a>";
  // Byte by byte: the handlers see the same document whatever the pieces.
  for (char c : document) ASSERT_TRUE(parser.Parse(&c, 1));
  ASSERT_TRUE(parser.ParseFinal());
  const std::vector<std::wstring> expected = {L"<a x=\u0410 y=2", L"'\u042F", L"/a"};
  EXPECT_EQ(parser.events, expected);
}

TEST(ExpatParser, Utf8DocumentsStillWork) {
  CRecordingParser parser;
  const std::string document = "<a>\xD0\x96</a>";
  ASSERT_TRUE(parser.Parse(document.data(), document.size()));
  ASSERT_TRUE(parser.ParseFinal());
  EXPECT_EQ(parser.events[1], L"'\u0416");
}

TEST(ExpatParser, HandlerExceptionStopsTheParserAndComesOut) {
  CRecordingParser parser;
  const std::string document = "<a><b/><boom/><c/><d/></a>";
  EXPECT_THROW(parser.Parse(document.data(), document.size()), std::runtime_error);
  // Nothing after the failing element reached the handlers.
  const std::vector<std::wstring> expected = {L"<a", L"<b", L"/b"};
  EXPECT_EQ(parser.events, expected);
  // The parser stays failed, so finishing afterwards throws runtime_error too.
  EXPECT_THROW(parser.ParseFinal(), std::runtime_error);
}

TEST(ExpatParser, ErrorTextNamesTheLine) {
  CRecordingParser parser;
  const std::string document = "<a>\n\n<b></a>";
  EXPECT_FALSE(parser.Parse(document.data(), document.size()));
  EXPECT_EQ(parser.GetErrorText(), L"mismatched tag Line: 3");
}

}  // namespace
