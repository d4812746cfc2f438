#pragma once
// Internal to engine/core: templates of the content prepared once, so that a copy is made without
// reading their data again.
#include <memory>

#include "engine/core/Content.h"

namespace carrot::content_detail {

struct PreparedTemplate;

// The prepared form of a template, when it has one.
std::shared_ptr<PreparedTemplate> preparedFor(const Prefab& p);
// The prepared form of a template of the content (made on first use), or none when it cannot be made.
std::shared_ptr<PreparedTemplate> prepare(const Prefab& p);
// A copy of a prepared template, named as a copy is: the template's name followed by " (Clone)".
Object& copyPrepared(World& w, PreparedTemplate& t);
// Forgets every prepared template (the content changed).
void forgetPrepared();

}  // namespace carrot::content_detail
