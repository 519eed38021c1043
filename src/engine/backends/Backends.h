// The backends that the rooms below reach only through an interface of their own, installed in
// one place: the run loops call installBackends() as they start, and a program that uses the
// engine without them (a test program) calls it first. Installing again changes nothing.
//
//   HttpClient::setConnectionMaker   (net)      CurlConnection::open: libcurl
//
// The others are chosen where they are made: the render backend by the desktop loop
// (SdlWindowBackend, HeadlessBackend), the sound device by the loop that opens it
// (SdlMixerAudioBackend).
#pragma once

namespace engine {

void installBackends();

} // namespace engine
