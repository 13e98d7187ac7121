#pragma once
// The small base of every XML reader: it runs Expat and hands elements and
// text to the derived class as wide text. Documents that declare an encoding
// Expat does not know itself (ours declare "windows-1251") are read as code
// page 1251.

#include <cstddef>
#include <exception>
#include <string>

struct XML_ParserStruct;

class CExpatParser {
 public:
  CExpatParser();
  virtual ~CExpatParser();
  CExpatParser(const CExpatParser&) = delete;
  CExpatParser& operator=(const CExpatParser&) = delete;

  // One more piece of the document; true while it is well formed. An
  // exception thrown by a handler stops the parser and comes out of here.
  bool Parse(const char* data, size_t length);
  // The end of the document; true when it was complete and well formed.
  bool ParseFinal();

  // Expat's message for the error and " Line: " with the line number.
  std::wstring GetErrorText() const;

 protected:
  // `attributes` holds name/value pairs and ends with a null.
  virtual void OnStartElement(const wchar_t* name, const wchar_t** attributes) = 0;
  virtual void OnEndElement(const wchar_t* name) = 0;
  virtual void HandleCharacterData(const wchar_t* text, size_t length) = 0;

 private:
  bool Feed(const char* data, size_t length, bool final);
  // Runs a handler so that nothing it throws unwinds through Expat.
  template <typename Call>
  void Guarded(Call&& call) noexcept;

  XML_ParserStruct* m_parser;
  std::exception_ptr m_pending;

  friend struct CExpatParserCallbacks;
};
