Function Broken(
