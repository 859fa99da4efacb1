Strict

Module BRL.Deep

Global DeepValue
