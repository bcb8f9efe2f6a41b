// Links the toolkit layer whole without the layers above it (see the root
// CMakeLists.txt): a call upward fails the link.
int main() { return 0; }
