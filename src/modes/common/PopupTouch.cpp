/*
 * Attaches one listener to the popup with swallowing switched on; its began handler accepts a
 * touch without looking at the position, so touches outside the popup's own area are claimed too,
 * and the later handlers do nothing.
 */
#include "modes/common/PopupTouch.h"

#include "engine/base/Director.h"
#include "engine/touch/EventDispatcher.h"
#include "engine/touch/EventListenerTouchOneByOne.h"

void swallowAllTouches(engine::Node* popup) {
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    listener->onTouchMoved = [](engine::Touch*, engine::Event*) {};
    listener->onTouchEnded = [](engine::Touch*, engine::Event*) {};
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                                  popup);
}
