/*
 * Creates scenes and layers sized to the Director's visible size and autoreleased, so a caller
 * must retain one or add it to a parent to keep it.
 */
#include "engine/core/Scene.h"

#include "engine/core/Director.h"

namespace vl {

Scene* Scene::create() {
    auto* scene = new Scene();
    scene->init();
    scene->autorelease();
    return scene;
}

bool Scene::init() {
    setContentSize(Director::getInstance()->getVisibleSize());
    return true;
}

Layer* Layer::create() {
    auto* layer = new Layer();
    layer->init();
    layer->autorelease();
    return layer;
}

bool Layer::init() {
    setContentSize(Director::getInstance()->getVisibleSize());
    return true;
}

}  // namespace vl
