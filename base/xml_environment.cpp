/*
 * Starts and stops the Xerces-C and Xalan-C libraries for the whole process and holds one shared
 * UTF-8 transcoder. One mutex guards the started flag, the list of release callbacks, and the
 * creation and release of the transcoder, so threads that race to be first start the libraries
 * only once. VwXmlTerminate runs every registered release before it stops Xalan and then Xerces,
 * so objects built on the libraries go while the libraries still run. The transcoder pointer is
 * atomic so that VwXmlUtf8Transcoder can read it without taking the lock.
 */
#include "base/xml_environment.h"

#include "base/message_sink.h"
#include "base/xml_string.h"

#include <xalanc/XalanTransformer/XalanTransformer.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/TransService.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

XERCES_CPP_NAMESPACE_USE

namespace {

// Readers on several threads may be the first to start the libraries.
std::mutex guard;
bool initialized = false;          // under the guard
std::vector<void (*)()> releases;  // under the guard
std::atomic<XMLTranscoder*> utf8Transcoder{nullptr};
constexpr XMLSize_t kTranscoderBlockSize = 0x1004;

}  // namespace

bool VwXmlInitialize() {
    std::lock_guard<std::mutex> lock(guard);
    // A failed start leaves the flag false, so a later call tries again.
    if (initialized) return true;
    try {
        XMLPlatformUtils::Initialize("en_US");
    } catch (const XMLException& failure) {
        VwLocalString message(failure.getMessage());
        VwGetMessageSink()->error(
            std::string("error on xerces library initialization :\n") + message.getText(), 0);
        return false;
    }
    try {
        xalanc::XalanTransformer::initialize(*XMLPlatformUtils::fgMemoryManager);
    } catch (...) {
        VwGetMessageSink()->error("error on xalan library initialization :\n", 0);
        return false;
    }
    initialized = true;
    return true;
}

bool VwXmlTerminate() {
    std::lock_guard<std::mutex> lock(guard);
    // The libraries crash when stopped without having been started.
    if (!initialized) return true;
    // Releases run in the order they were registered, while both libraries still run.
    for (void (*release)() : releases) release();
    xalanc::XalanTransformer::terminate();
    XMLPlatformUtils::Terminate();
    initialized = false;
    return true;
}

void VwXmlAtTerminate(void (*release)()) {
    std::lock_guard<std::mutex> lock(guard);
    // Registering the same function twice keeps one entry, so it runs once per stop.
    if (std::find(releases.begin(), releases.end(), release) == releases.end()) {
        releases.push_back(release);
    }
}

void VwXmlCreateUtf8Transcoder() {
    std::lock_guard<std::mutex> lock(guard);
    if (utf8Transcoder.load() || !XMLPlatformUtils::fgTransService) return;
    XMLTransService::Codes result;
    utf8Transcoder = XMLPlatformUtils::fgTransService->makeNewTranscoderFor(
        XMLUni::fgUTF8EncodingString, result, kTranscoderBlockSize,
        XMLPlatformUtils::fgMemoryManager);
}

void VwXmlReleaseUtf8Transcoder() {
    std::lock_guard<std::mutex> lock(guard);
    delete utf8Transcoder.exchange(nullptr);
}

XMLTranscoder* VwXmlUtf8Transcoder() { return utf8Transcoder; }
