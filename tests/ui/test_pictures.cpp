// picture tests
