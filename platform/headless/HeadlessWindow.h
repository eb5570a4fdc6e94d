/* A window system in memory, for hosts without native windows (the command-line host, tests).
 *
 * The host owns one QuorvelHeadlessWindow and passes its address wherever a parent window handle
 * is expected. When a form is embedded in it, the library fills in Embedded, Pump and Mouse; when
 * that form goes away (or another form is embedded instead), it sets them back to NULL. One form
 * at a time is embedded in one window. The host zeroes the struct before first use and keeps it
 * alive until the form embedded in it is freed. All calls run on the host's thread that created
 * the editor.
 *
 *   Pump(w)             applies what other threads handed to the form since the last pump
 *                       (parameter changes made by the host on other threads), composes what the
 *                       form has pending and copies the form's pixels into w->Pixels at the
 *                       form's position, clipped to Width by Height.
 *   Mouse(w, a, b, x, y) delivers a press, move or release of button b at (x, y) in the window's
 *                       coordinates. A drag with the left button keeps going to the control that
 *                       was pressed, also outside the form; other input outside the form is
 *                       dropped (a move there is the pointer leaving the form). With action
 *                       QUORVEL_MOUSE_WHEEL, b is the notches the wheel turned at (x, y),
 *                       positive away from the user (QUORVEL_MOUSE_WHEEL_FINE: turned with the
 *                       fine-step modifier, Shift, held); QUORVEL_MOUSE_LEAVE is the pointer
 *                       leaving the window (b, x, y unused).
 *
 * The host's thread that created the editor is the window's. An editor destroyed from another
 * thread is destroyed by that thread's next Pump, and the destroying call waits for it, as a
 * message sent to a window waits for the window's thread.
 *
 * Plain C layout so that a host in any language can fill it in. */
#ifndef QUORVEL_HEADLESS_WINDOW_H
#define QUORVEL_HEADLESS_WINDOW_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
  QUORVEL_MOUSE_DOWN = 0,
  QUORVEL_MOUSE_MOVE = 1,
  QUORVEL_MOUSE_UP = 2,
  QUORVEL_MOUSE_WHEEL = 3,
  QUORVEL_MOUSE_LEAVE = 4,
  QUORVEL_MOUSE_WHEEL_FINE = 5
};
enum { QUORVEL_BUTTON_LEFT = 0, QUORVEL_BUTTON_RIGHT = 1, QUORVEL_BUTTON_MIDDLE = 2 };

typedef struct QuorvelHeadlessWindow QuorvelHeadlessWindow;

struct QuorvelHeadlessWindow {
  /* Set by the host. */
  int32_t Width; /* size of Pixels in pixels */
  int32_t Height;
  uint32_t* Pixels; /* Width * Height pixels, rows top to bottom, each 0x00BBGGRR; may be NULL */
  /* Set by the library. */
  void* Embedded; /* the embedded form's window, or NULL */
  void (*Pump)(QuorvelHeadlessWindow* window);
  void (*Mouse)(QuorvelHeadlessWindow* window, int32_t action, int32_t button, int32_t x,
                int32_t y);
};

#ifdef __cplusplus
}
#endif

#endif
