#pragma once

#include <xercesc/util/XercesDefs.hpp>

XERCES_CPP_NAMESPACE_BEGIN
class XMLTranscoder;
XERCES_CPP_NAMESPACE_END

// Starts Xerces-C (locale "en_US") and then Xalan-C, once; true when both run.
// Failures go to the user-message sink.
bool VwXmlInitialize();

// Stops Xalan-C and then Xerces-C; always true.
bool VwXmlTerminate();

// Runs `release` whenever the libraries are about to stop, so that objects of
// theirs that outlive a single call (parsers kept for reuse) go first.
void VwXmlAtTerminate(void (*release)());

// The process-wide UTF-8 transcoder used by VwUtf8ToWide and VwWideToUtf8.
void VwXmlCreateUtf8Transcoder();
void VwXmlReleaseUtf8Transcoder();
XERCES_CPP_NAMESPACE::XMLTranscoder* VwXmlUtf8Transcoder();
