// Fuzz target: the per-application store's file of any bytes is read key by key and written
// back with one value changed (and one removed, where the file has it).
#include "fuzz_scratch.h"
#include "platform/app_store.h"

#include <QtGlobal>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool folderSet = qputenv("TOLMARA_STORE_DIR", fuzz_scratch::ScratchFolder().c_str());
    (void)folderSet;
    fuzz_scratch::ScratchFile("Fuzz.conf", data, size);
    platform::AppStore store("Fuzz");
    for (const char* section : {"General", "Colours", "Window", "Fuzz"}) {
        for (const std::string& key : store.Keys(section)) store.Read(section, key);
    }
    store.Write("Window", "Left", "12");
    // Each change is a synced write of the whole file; a removal only where there is
    // something to remove keeps most inputs to one.
    if (store.Read("Colours", "Background", "\x01") != "\x01") store.Remove("Colours", "Background");
    store.Sync();
    return 0;
}
