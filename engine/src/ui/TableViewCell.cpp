/*
 * Creates table cells through ENGINE_NEW_INIT, with no further setup here.
 */
#include "engine/ui/TableViewCell.h"

#include "NewInit.h"

namespace engine {

TableViewCell* TableViewCell::create() {
    return ENGINE_NEW_INIT(TableViewCell);
}

}  // namespace engine
