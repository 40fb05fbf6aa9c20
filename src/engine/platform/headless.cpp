// headless backend
