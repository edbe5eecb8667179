#include "gridora/select/sort_editor.h"

namespace gridora {

bool RunSortEditorDialog(AreaRecord*) { return false; }

}  // namespace gridora
