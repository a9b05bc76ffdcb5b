#pragma once
// A scene is the root of what is on screen; a layer is a full-screen node to group a screen's parts.
#include "engine/core/Node.h"

namespace vl {

class Scene : public Node {
  public:
    static Scene* create();
    virtual bool init();

  public:
    Scene() = default;
};

class Layer : public Node {
  public:
    static Layer* create();
    virtual bool init();

  public:
    Layer() = default;
};

}  // namespace vl
