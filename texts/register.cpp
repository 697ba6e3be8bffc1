#include "texts/register.h"

#include "texts/option_script.h"
#include "texts/text_script.h"

namespace grim {

void register_texts(component_registry& r) {
    r.add<text_script>("text_script");
    r.add<option_script>("option_script");
    r.add_state_reset(&text_script::reset_statics);
    r.add_state_reset(&option_script::reset_statics);
}

}  // namespace grim
