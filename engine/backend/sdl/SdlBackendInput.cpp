// The desktop backend's input: the window's events translated for the game. The mouse is the finger
// (or a page's pointer when a real web page is under it), Escape and Backspace the back key, typing
// goes to the attached text field, the wheel scrolls what is under the pointer as a drag would,
// Right / Page Down and Left / Page Up are the page keys, F11 toggles fullscreen, and minimising or hiding
// the window leaves for the background. Every input handed to the game is reported to the record-and-replay
// seam.
#include <SDL.h>

#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/View.h"
#include "engine/ui/TextField.h"

namespace vl {

void SdlBackend::handleEvent(const SDL_Event& event) {
    if (seam_ && !seam_->takesLiveInput()) {
        if (event.type == SDL_QUIT) quit_ = true;
        return;
    }
    if (typeInto(event)) return;
    switch (event.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEWHEEL:
            // A page under the pointer takes the mouse, as a phone's native web view takes the finger.
            if (!mouseToPage(event)) mouseToGame(event);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (event.key.repeat) break;
            SDL_Keycode sym = event.key.keysym.sym;
            bool pressed = event.type == SDL_KEYDOWN;
            if (sym == SDLK_ESCAPE || sym == SDLK_BACKSPACE || sym == SDLK_AC_BACK)
                key(KeyCode::Back, pressed);
            else if (sym == SDLK_RETURN || sym == SDLK_KP_ENTER)
                key(KeyCode::Enter, pressed);
            else if (sym == SDLK_SPACE)
                key(KeyCode::Space, pressed);
            else if (sym == SDLK_F5)
                key(KeyCode::F5, pressed);
            else if (sym == SDLK_RIGHT || sym == SDLK_PAGEDOWN)
                key(sym == SDLK_RIGHT ? KeyCode::RightArrow : KeyCode::PageDown, pressed);
            else if (sym == SDLK_LEFT || sym == SDLK_PAGEUP)
                key(sym == SDLK_LEFT ? KeyCode::LeftArrow : KeyCode::PageUp, pressed);
            else if (sym == SDLK_F11 && pressed)
                toggleFullscreen();
            break;
        }
        case SDL_RENDER_TARGETS_RESET:
            // The frame texture lost its pixels: the next frame cannot draw only what changed.
            if (drawer_) drawer_->redrawAll();
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            enterBackground();
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            enterForeground();
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                // Only a window the player can no longer see is away; one that merely lost the
                // focus to another window is still on screen and keeps playing.
                case SDL_WINDOWEVENT_MINIMIZED:
                    enterBackground();
                    break;
                case SDL_WINDOWEVENT_HIDDEN:
                    // Making the renderer can hide and show the new window once: a stale hide of a
                    // window that shows now is not a departure.
                    if (!windowVisible()) enterBackground();
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    if (windowVisible()) enterForeground();
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
}

bool SdlBackend::mouseToPage(const SDL_Event& event) {
    if (!webPages_) return false;
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            return event.button.button == SDL_BUTTON_LEFT && !finger_ &&
                   webPages_->pointerDown(windowToFrame(event.button.x, event.button.y));
        case SDL_MOUSEBUTTONUP:
            return event.button.button == SDL_BUTTON_LEFT &&
                   webPages_->pointerUp(windowToFrame(event.button.x, event.button.y));
        case SDL_MOUSEMOTION:
            return webPages_->pointerMoved(windowToFrame(event.motion.x, event.motion.y));
        case SDL_MOUSEWHEEL: {
            float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            return webPages_->wheel(windowToFrame(event.wheel.mouseX, event.wheel.mouseY),
                                    flip * event.wheel.preciseX, flip * event.wheel.preciseY);
        }
        default:
            return false;
    }
}

void SdlBackend::mouseToGame(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT)
                touchBegan(windowToFrame(event.button.x, event.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (finger_) touchMoved(windowToFrame(event.motion.x, event.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT) {
                if (finger_) touchMoved(windowToFrame(event.button.x, event.button.y));
                touchEnded(false);
            }
            break;
        case SDL_MOUSEWHEEL:
            wheelToGame(event.wheel);
            break;
        default:
            break;
    }
}

void SdlBackend::wheelToGame(const SDL_MouseWheelEvent& wheel) {
    // SDL's y is positive away from the player; that shows earlier rows, as a drag down does.
    float flip = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
    float notches = flip * wheel.preciseY;
    if (notches == 0) return;
    scroll(windowToFrame(wheel.mouseX, wheel.mouseY), -notches * kWheelNotch);
}

void SdlBackend::scroll(Vec2 framePixel, float dy) {
    Director* director = Director::getInstance();
    View* view = director->getView();
    if (!view || finger_) return;  // a finger that drags already moves the list
    director->getEventDispatcher()->dispatchScroll(view->frameToDesign(framePixel), dy,
                                                   director->getRunningScene());
    SdlInput input(SdlInput::Kind::Scroll, framePixel);
    input.scroll = dy;
    report(input);
}

void SdlBackend::toggleFullscreen() {
    if (!window_) return;
    bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        logWarning("sdl", std::string("fullscreen: ") + SDL_GetError());
    if (drawer_) drawer_->redrawAll();  // the frame is shown at another size now
}

void SdlBackend::touchBegan(Vec2 framePixel) {
    Director* director = Director::getInstance();
    View* view = director->getView();
    if (!view || finger_) return;
    finger_ = make<Touch>(0, view->frameToDesign(framePixel));
    director->getEventDispatcher()->dispatchTouchBegan(finger_.get(), director->getRunningScene());
    report(SdlInput{SdlInput::Kind::TouchBegan, framePixel});
}

void SdlBackend::touchMoved(Vec2 framePixel) {
    View* view = Director::getInstance()->getView();
    if (!view || !finger_) return;
    Vec2 location = view->frameToDesign(framePixel);
    if (location == finger_->getLocation()) return;
    finger_->moveTo(location);
    Director::getInstance()->getEventDispatcher()->dispatchTouchMoved(finger_.get());
    report(SdlInput{SdlInput::Kind::TouchMoved, framePixel});
}

void SdlBackend::touchEnded(bool cancelled) {
    RefPtr<Touch> touch = finger_;
    finger_ = nullptr;
    if (!touch) return;
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    if (cancelled)
        dispatcher->dispatchTouchCancelled(touch.get());
    else
        dispatcher->dispatchTouchEnded(touch.get());
    report(SdlInput{cancelled ? SdlInput::Kind::TouchCancelled : SdlInput::Kind::TouchEnded});
}

void SdlBackend::key(KeyCode code, bool pressed) {
    Director* director = Director::getInstance();
    EventDispatcher* dispatcher = director->getEventDispatcher();
    if (pressed)
        dispatcher->dispatchKeyPressed(code, director->getRunningScene());
    else
        dispatcher->dispatchKeyReleased(code, director->getRunningScene());
    report(SdlInput{pressed ? SdlInput::Kind::KeyPressed : SdlInput::Kind::KeyReleased, Vec2(), code});
}

bool SdlBackend::typeInto(const SDL_Event& event) {
    TextField* field = TextField::getAttached();
    if (!field) return false;
    if (event.type == SDL_TEXTINPUT) {
        field->insertText(event.text.text);
        report(SdlInput{SdlInput::Kind::Text, Vec2(), KeyCode::None, event.text.text});
        return true;
    }
    if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) return false;
    // Escape still goes back, so a player can always leave the field's screen. The release of an
    // editing key is taken too, or it would reach the game as a back key release.
    bool down = event.type == SDL_KEYDOWN;
    switch (event.key.keysym.sym) {
        case SDLK_BACKSPACE:
            if (down) {
                field->deleteBackward();
                report(SdlInput{SdlInput::Kind::DeleteBackward, Vec2(), KeyCode::None, ""});
            }
            return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            if (down && !event.key.repeat) {
                field->insertText("\n");
                report(SdlInput{SdlInput::Kind::Text, Vec2(), KeyCode::None, "\n"});
            }
            return true;
        default:
            return false;
    }
}

void SdlBackend::showKeyboard(bool show) {
    if (!show) {
        SDL_StopTextInput();
        return;
    }
    // The IME's candidate window goes under the field.
    if (TextField* field = TextField::getAttached(); field && Director::getInstance()->getView()) {
        Rect box = worldToFrame().applyToRect(field->getWorldBoundingBox());
        Vec2 a = frameToWindow(Vec2(box.getMinX(), box.getMinY())),
             b = frameToWindow(Vec2(box.getMaxX(), box.getMaxY()));
        SDL_Rect rect{int(a.x), int(a.y), int(b.x - a.x), int(b.y - a.y)};
        SDL_SetTextInputRect(&rect);
    }
    SDL_StartTextInput();
}

void SdlBackend::inject(const SdlInput& input) {
    switch (input.kind) {
        case SdlInput::Kind::TouchBegan:
            touchBegan(input.framePixel);
            break;
        case SdlInput::Kind::TouchMoved:
            touchMoved(input.framePixel);
            break;
        case SdlInput::Kind::TouchEnded:
        case SdlInput::Kind::TouchCancelled:
            touchEnded(input.kind == SdlInput::Kind::TouchCancelled);
            break;
        case SdlInput::Kind::KeyPressed:
        case SdlInput::Kind::KeyReleased:
            key(input.key, input.kind == SdlInput::Kind::KeyPressed);
            break;
        case SdlInput::Kind::Background:
            enterBackground();
            break;
        case SdlInput::Kind::Foreground:
            enterForeground();
            break;
        case SdlInput::Kind::Text:
            if (TextField* field = TextField::getAttached()) field->insertText(input.text);
            report(input);
            break;
        case SdlInput::Kind::DeleteBackward:
            if (TextField* field = TextField::getAttached()) field->deleteBackward();
            report(input);
            break;
        case SdlInput::Kind::Scroll:
            scroll(input.framePixel, input.scroll);
            break;
    }
}

}  // namespace vl
