// A module without bootmenu_main: the host refuses to run it.
extern "C" __attribute__((visibility("default"))) int not_the_entry(int, char**) { return 0; }
