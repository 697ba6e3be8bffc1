// An artifact's name and description in the current language, for the slot rows and the roll
// result. The numbers come from the caller through artifact_script::bonus_text_1 and _2.
#include "skills/artifact_catalogue.h"
#include "skills/artifact_script.h"
#include "texts/text_script.h"

namespace grim {

void text_script::artifact_slot_text_set(char letter) {
    const artifact_kind* kind = artifact_kind_of(letter);
    if (kind == nullptr) return;
    const std::string k(1, letter);
    const auto name = built_text("artifact_name_" + k);
    const auto label = built_text("artifact_label_" + k);
    if (!name || !label) return;   // a language outside the six leaves both as they are
    std::string info = std::string(*label) + artifact_script::bonus_text_1;
    if (kind->bonus_count == 2) {
        const auto second = built_text("artifact_label_2_" + k);
        if (!second) return;
        info += std::string(*second) + artifact_script::bonus_text_2;
    }
    artifact_script::artifact_name = std::string(*name);
    artifact_script::artifact_slot_text = info + "%</color>";
}

}  // namespace grim
