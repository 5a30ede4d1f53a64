#pragma once

// What the desktop knows the program by: the class and application id its windows carry, the icon
// they show in task switchers and bars, and the startup notification of the launcher that started it.

#include <string>

typedef struct _cairo_surface cairo_surface_t;

namespace native {

// Names the program to the desktop for every window made from now on: the class of its X class hint
// (each window's own class name stays the instance name) and the application id docks group windows
// by. Before this the toolkit's own program class stands there and no id is given.
void SetApplicationId(const std::string& app_id);
// The id SetApplicationId gave, empty before.
const std::string& ApplicationId();

// Every window without an icon of its own shows `icon` (any size; sizes for task bars are made from
// it), or the icon theme's icon of that name.
void SetDefaultWindowIcon(cairo_surface_t* icon);
void SetDefaultWindowIconName(const std::string& name);

// Tells the launcher that started the program that the start is over, for a program that ends
// without showing a window. A shown window tells it by itself.
void CompleteStartup();

}  // namespace native
