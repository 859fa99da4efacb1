Strict

Module BRL.Other

Type TOther
End Type

Global OtherValue
