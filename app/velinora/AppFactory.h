#pragma once
// How a desktop run makes the game's application object, once its configuration is in place: the
// game's own, or a test's.
#include <functional>
#include <memory>

namespace vl {
class Application;
}  // namespace vl

namespace desktop {

using AppFactory = std::function<std::unique_ptr<vl::Application>()>;

}  // namespace desktop
