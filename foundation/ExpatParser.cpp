/*
 * Wraps an Expat parser so subclasses receive elements and text as wide strings. The constructor
 * registers static callbacks with this object as user data. Each callback converts UTF-8 to wide
 * text and calls the virtual handler inside Guarded. Guarded stores the first exception and stops
 * Expat, and Feed rethrows it once XML_Parse has returned. Callers feed the data with Parse and
 * then end with ParseFinal.
 */
#include "foundation/ExpatParser.h"

#include <expat.h>

#include <climits>
#include <vector>

#include "foundation/Exception.h"
#include "platform/CodePage1251.h"
#include "platform/NumberText.h"
#include "platform/Utf8.h"

// Expat's callbacks, turning its UTF-8 into the wide text of the handlers.
struct CExpatParserCallbacks {
  static void XMLCALL StartElement(void* userData, const XML_Char* name, const XML_Char** attributes) {
    auto* self = static_cast<CExpatParser*>(userData);
    self->Guarded([&] {
      std::vector<std::wstring> texts;
      // Expat passes names and values alternately, ending in null. The wide texts live in `texts`
      // so the pointers stay valid for the handler call.
      for (const XML_Char** a = attributes; *a != nullptr; ++a) texts.push_back(Platform::Utf8ToWide(*a));
      std::vector<const wchar_t*> pointers;
      pointers.reserve(texts.size() + 1);
      for (const auto& t : texts) pointers.push_back(t.c_str());
      // The handler finds the end of the pointer array by this null.
      pointers.push_back(nullptr);
      self->OnStartElement(Platform::Utf8ToWide(name).c_str(), pointers.data());
    });
  }

  static void XMLCALL EndElement(void* userData, const XML_Char* name) {
    auto* self = static_cast<CExpatParser*>(userData);
    self->Guarded([&] { self->OnEndElement(Platform::Utf8ToWide(name).c_str()); });
  }

  static void XMLCALL CharacterData(void* userData, const XML_Char* text, int length) {
    auto* self = static_cast<CExpatParser*>(userData);
    self->Guarded([&] {
      const std::wstring wide = Platform::Utf8ToWide(std::string_view(text, static_cast<size_t>(length)));
      self->HandleCharacterData(wide.c_str(), wide.size());
    });
  }

  // Whatever the name, the document is taken as code page 1251: its ASCII half
  // is ASCII, so Expat accepts the map, and every other byte has one character.
  static int XMLCALL UnknownEncoding(void*, const XML_Char*, XML_Encoding* info) {
    // Each byte maps to exactly one character, so no convert function is needed.
    for (int i = 0; i < 256; ++i) info->map[i] = static_cast<int>(Platform::Cp1251ToWideChar(static_cast<unsigned char>(i)));
    info->data = nullptr;
    info->convert = nullptr;
    info->release = nullptr;
    return XML_STATUS_OK;
  }
};

// Null lets the document's declaration choose the encoding.
CExpatParser::CExpatParser() : m_parser(XML_ParserCreate(nullptr)) {
  if (m_parser == nullptr)
    throw Win32::CException(L"CExpatParser::CExpatParser", L"Failed to create XML parser");
  XML_SetUserData(m_parser, this);
  XML_SetElementHandler(m_parser, &CExpatParserCallbacks::StartElement, &CExpatParserCallbacks::EndElement);
  XML_SetCharacterDataHandler(m_parser, &CExpatParserCallbacks::CharacterData);
  XML_SetUnknownEncodingHandler(m_parser, &CExpatParserCallbacks::UnknownEncoding, nullptr);
}

CExpatParser::~CExpatParser() { XML_ParserFree(m_parser); }

template <typename Call>
void CExpatParser::Guarded(Call&& call) noexcept {
  // Expat may still call back after being stopped; the first failure stands.
  if (m_pending) return;
  try {
    call();
  } catch (...) {
    // The exception is kept rather than let through Expat's C frames, and Feed rethrows it.
    m_pending = std::current_exception();
    XML_StopParser(m_parser, XML_FALSE);
  }
}

bool CExpatParser::Feed(const char* data, size_t length, bool final) {
  // Expat takes an int length, so larger buffers go in slices.
  do {
    // Example: INT_MAX + 10 bytes go in as INT_MAX, then 10, and only the last slice carries the
    // final flag.
    const int slice = length > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(length);
    const bool last = final && static_cast<size_t>(slice) == length;
    const XML_Status status = XML_Parse(m_parser, data, slice, last ? XML_TRUE : XML_FALSE);
    // A stored handler exception is reported in preference to Expat's status.
    if (m_pending) std::rethrow_exception(m_pending);
    if (status != XML_STATUS_OK) return false;
    data += slice;
    length -= static_cast<size_t>(slice);
  } while (length > 0);
  return true;
}

bool CExpatParser::Parse(const char* data, size_t length) {
  // ParseFinal passes length 0, and the do-while still makes exactly one XML_Parse call, which
  // gives Expat its end of input.
  if (length == 0) return true;
  return Feed(data, length, false);
}

bool CExpatParser::ParseFinal() { return Feed(nullptr, 0, true); }

std::wstring CExpatParser::GetErrorText() const {
  const XML_LChar* message = XML_ErrorString(XML_GetErrorCode(m_parser));
  std::wstring text = message != nullptr ? Platform::Utf8ToWide(message) : std::wstring();
  text += L" Line: ";
  const std::string line = Platform::FormatUInt64(XML_GetCurrentLineNumber(m_parser));
  // Widened one character at a time, which is enough for the ASCII digits of the line number.
  return text + std::wstring(line.begin(), line.end());
}
