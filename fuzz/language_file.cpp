// Fuzz target: a language file of any bytes is applied to the message table of every program,
// each with its own range and rules. Tolpost's texts then go through a run whose post does not
// parse, because the run finds the message of a post error by the number it begins with.
#include "post/post_processor.h"
#include "post_fuzz_support.h"
#include "suite/message_table.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace suite;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (const LanguageRules& rules :
         {ToldrawLanguage, TolpostLanguage, ToltermLanguage, TolshapeLanguage, ToleditLanguage}) {
        MessageTable table(rules.firstId - rules.idToEntry, rules.lastId - rules.idToEntry);
        ApplyLanguageText(bytes, rules, table);
        for (int n = table.Lowest() - 1; n <= table.Highest() + 1; ++n) (void)table[n];
    }

    post::fuzzing::SilentUi ui;
    post::RunHost host(ui);
    post::TolpostState state;
    post::fuzzing::Prepare(state, ui);
    ApplyLanguageText(bytes, TolpostLanguage, state.MessageTable);
    post::RunPost(state, post::fuzzing::WriteSmallToolpath(), host);  // no post loaded
    return 0;
}
